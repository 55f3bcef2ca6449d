// The generator window: panels, menu, fields and the two buttons of every panel.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Preview.h"
#include "TComboBox.h"
#include "TMemo.h"
#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using quorvex::Field;

namespace {

std::string CoreText(quorvex::Writer writer, const quorvex::FieldSet& fields = {})
{
    quorvex::LineBuffer lines;
    writer(fields, lines);
    return lines.Text();
}

QLineEdit* Edit(Field field) { return qobject_cast<QLineEdit*>(Form2->FieldControl(field)); }
TComboBox* Combo() { return qobject_cast<TComboBox*>(Form2->FieldControl(Field::ComboBox1)); }

template <typename T = QWidget>
T* Named(const char* name)
{
    T* widget = Form2->findChild<T*>(name);
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}

std::vector<int> VisiblePanels()
{
    std::vector<int> visible;
    for (std::size_t i = 0; i < Form2->Panel.size(); ++i)
        if (Form2->Panel[i]->isVisible())
            visible.push_back(int(i) + 1);
    return visible;
}

// Line n (from 1) of what the Source Code window holds.
QString MemoLine(int n) { return QString::fromStdString(Form4->Memo1->Lines.Line(std::size_t(n - 1))); }

}  // namespace

class TestUnit2 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Form4 = new TForm4;
        Form2 = new TForm2;
        Form2->show();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
    }

    void cleanup()
    {
        delete Form2;
        delete Form4;
        Form2 = nullptr;
        Form4 = nullptr;
    }

    void startsOnBreakFramesWithInitialValues()
    {
        QCOMPARE(Form2->windowTitle(), QString("Quorvex"));
        QCOMPARE(Form2->size(), QSize(538, 249));
        QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
        QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(VisiblePanels(), std::vector<int>{1});

        for (const quorvex::FieldInfo& info : quorvex::FieldTable()) {
            const QWidget* control = Form2->FieldControl(info.field);
            const QString text = info.field == Field::ComboBox1 ? Combo()->currentText()
                                                                : qobject_cast<const QLineEdit*>(control)->text();
            QCOMPARE(text.toStdString(), std::string(info.initial));
            if (const auto* edit = qobject_cast<const QLineEdit*>(control))
                QCOMPARE(edit->cursorPosition(), 0);
            QCOMPARE(control->objectName().toStdString(), std::string(info.name));
        }
        QCOMPARE(Combo()->currentIndex(), -1);
        QCOMPARE(Combo()->count(), 2);
        QCOMPARE(Combo()->itemText(0), QString("true"));
        QCOMPARE(Combo()->itemText(1), QString("false"));
        QVERIFY(!Named<QLabel>("Image1")->pixmap().isNull());
        QCOMPARE(Named<QLabel>("Image1")->geometry(), QRect(0, 0, 537, 33));
    }

    void menuLabelsShowTheirPanels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Label2") << "Label2" << 30 << 2 << " Bookmark Us!";
        QTest::newRow("Label3") << "Label3" << 50 << 3 << "Email This Page";
        QTest::newRow("Label4") << "Label4" << 70 << 4 << "Set Homepage Link";
        QTest::newRow("Label6") << "Label6" << 90 << 5 << "Logo Branding";
        QTest::newRow("Label5") << "Label5" << 110 << 6 << "Frameless Popup";
        QTest::newRow("Label7") << "Label7" << 130 << 7 << " Browser-Specific Entry";
        QTest::newRow("Label8") << "Label8" << 150 << 8 << "Language";
        QTest::newRow("Label9") << "Label9" << 170 << 9 << "Tarsio Search";
        QTest::newRow("Label10") << "Label10" << 190 << 10 << "Popup Page";
        QTest::newRow("Label1") << "Label1" << 8 << 1 << "Break Frames";
    }

    void menuLabelsShowTheirPanels()
    {
        QFETCH(QString, label);
        QFETCH(int, top);
        QFETCH(int, panel);
        QFETCH(QString, heading);

        Form2->Label8Click();  // start away from the panel under test
        auto* menuLabel = Named<TMenuLabel>(label.toLatin1().constData());
        QCOMPARE(menuLabel->pos(), QPoint(16, top));
        QCOMPARE(menuLabel->size(), menuLabel->sizeHint());

        // Only a click on the text itself counts: just right of it nothing happens.
        const QPoint beside = menuLabel->geometry().topRight() + QPoint(3, menuLabel->height() / 2);
        QTest::mouseClick(Form2->Menuepanel1, Qt::LeftButton, {}, beside);
        QCOMPARE(VisiblePanels(), std::vector<int>{8});

        QTest::mouseClick(menuLabel, Qt::LeftButton);
        QCOMPARE(VisiblePanels(), std::vector<int>{panel});
        const QList<QLabel*> labels = Form2->Panel[std::size_t(panel - 1)]->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel* l) { return l->pos() == QPoint(8, 8) && l->text() == heading; }));
    }

    void generateCodeWritesTheCoreTextAndShowsForm4_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("button");
        QTest::addColumn<void*>("writer");
        const std::pair<const char*, quorvex::Writer> rows[] = {
            {"xpButton2", quorvex::WriteBreakFrames},     {"xpButton4", quorvex::WriteBookmarkUs},
            {"xpButton6", quorvex::WriteEmailThisPage},   {"xpButton8", quorvex::WriteSetHomepage},
            {"xpButton10", quorvex::WriteLogoBranding},   {"xpButton12", quorvex::WriteFramelessPopup},
            {"xpButton14", quorvex::WriteBrowserEntry},   {"xpButton16", quorvex::WriteLanguage},
            {"xpButton18", quorvex::WriteMetasearch},     {"xpButton20", quorvex::WritePopupPage},
        };
        int panel = 1;
        for (const auto& [button, writer] : rows) {
            QTest::newRow(button) << panel++ << button << reinterpret_cast<void*>(writer);
        }
    }

    void generateCodeWritesTheCoreTextAndShowsForm4()
    {
        QFETCH(int, panel);
        QFETCH(QString, button);
        QFETCH(void*, writer);

        HidePanels();
        Form2->Panel[std::size_t(panel - 1)]->show();
        auto* generate = Named<TxpButton>(button.toLatin1().constData());
        QCOMPARE(generate->text(), QString("Generate Code"));
        QCOMPARE(generate->geometry(), QRect(264, panel == 5 ? 184 : 176, 91, 25));
        QCOMPARE(generate->parentWidget(), Form2->Panel[std::size_t(panel - 1)]);
        QTest::mouseClick(generate, Qt::LeftButton);

        QCOMPARE(Form4->Memo1->Lines.TextForm(), CoreText(reinterpret_cast<quorvex::Writer>(writer)));
        QVERIFY(Form4->isVisible());
    }

    void typedValuesReachTheSnippet()
    {
        Form2->Label10Click();
        QLineEdit* seconds = Edit(Field::Edit13);
        seconds->setFocus();
        QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(seconds, Qt::Key_Delete);
        Edit(Field::Edit14)->clear();
        QTest::keyClicks(Edit(Field::Edit14), "640");
        Edit(Field::Edit15)->clear();
        QTest::keyClicks(Edit(Field::Edit15), "480");
        Edit(Field::Edit12)->clear();
        QTest::keyClicks(Edit(Field::Edit12), "p");
        QTest::sendKeyEvent(QTest::Click, Edit(Field::Edit12), Qt::Key_unknown, QString::fromUtf8("\xC3\xA4"), {});
        QTest::keyClicks(Edit(Field::Edit12), "ge's \"x\".html");
        QTest::mouseClick(Named<TxpButton>("xpButton20"), Qt::LeftButton);

        QCOMPARE(Form4->Memo1->Lines.Count(), std::size_t(24));
        QCOMPARE(MemoLine(13), QString::fromUtf8("var page = \"p\xC3\xA4ge's \"x\".html\";"));
        QCOMPARE(MemoLine(14), QString("windowprops = \"height=480,width=640,location=no,\""));
        QCOMPARE(MemoLine(24), QString("<BODY onLoad=\"setTimeout('popupPage()', 000);\">"));

        // Fields keep their contents across panel switches and generations.
        Form2->Label1Click();
        Form2->Label10Click();
        QCOMPARE(Edit(Field::Edit14)->text(), QString("640"));
    }

    void comboBoxCompletesAndKeepsTheUsersText()
    {
        Form2->Label5Click();
        QLineEdit* edit = Combo()->lineEdit();
        Combo()->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, 'F');
        QCOMPARE(Combo()->currentText(), QString("False"));
        QCOMPARE(edit->selectedText(), QString("alse"));

        // Leaving for Generate Code neither snaps the text to the entry nor adds an entry.
        QTest::mouseClick(Named<TxpButton>("xpButton12"), Qt::LeftButton);
        QCOMPARE(Combo()->currentText(), QString("False"));
        QCOMPARE(MemoLine(22), QString("var autoclose = False"));

        Combo()->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "yes");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Combo()->count(), 2);
        QCOMPARE(Combo()->currentText(), QString("yes"));
        QTest::mouseClick(Named<TxpButton>("xpButton12"), Qt::LeftButton);
        QCOMPARE(MemoLine(22), QString("var autoclose = yes"));

        // Backspace shortens the text without completing it again.
        Combo()->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "tr");
        QCOMPARE(Combo()->currentText(), QString("true"));
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(Combo()->currentText(), QString("t"));
    }

    void spinFieldKeysAndTyping_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");  // U = Up key, D = Down key, R = Return
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "235" << "U" << "236";
        QTest::newRow("down twice") << "235" << "DD" << "233";
        QTest::newRow("invalid counts as 0") << "abc" << "U" << "1";
        QTest::newRow("empty down") << "" << "D" << "-1";
        QTest::newRow("hex becomes decimal") << "$FF" << "U" << "256";
        QTest::newRow("wraps at the top") << "2147483647" << "U" << "-2147483648";
        QTest::newRow("letters refused") << "" << "1a2b" << "12";
        QTest::newRow("signs and separator accepted") << "" << "-4.5+" << "-4.5+";
        QTest::newRow("blank and comma refused") << "" << "1 ,2" << "12";
        QTest::newRow("Return refused") << "7" << "R" << "7";
    }

    void spinFieldKeysAndTyping()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        Form2->Label6Click();
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit1);
        spin->setText(start);
        spin->setFocus();
        spin->end(false);
        for (const QChar c : typed) {
            if (c == u'U')
                QTest::keyClick(spin, Qt::Key_Up);
            else if (c == u'D')
                QTest::keyClick(spin, Qt::Key_Down);
            else if (c == u'R')
                QTest::keyClick(spin, Qt::Key_Return);
            else
                QTest::keyClicks(spin, QString(c));
        }
        QCOMPARE(spin->text(), expected);
    }

    void spinFieldTakesPastedTextAndKeepsItOnLeaving()
    {
        Form2->Label6Click();
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit2);
        QGuiApplication::clipboard()->setText("1.5 px");
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(spin->text(), QString("1.5 px"));

        QTest::keyClick(spin, Qt::Key_Tab);
        QVERIFY(!spin->hasFocus());
        QCOMPARE(spin->text(), QString("1.5 px"));
        QTest::mouseClick(Named<TxpButton>("xpButton10"), Qt::LeftButton);
        QCOMPARE(MemoLine(15), QString("imgheight=0;  // logo height, in pixels"));
        QCOMPARE(MemoLine(14), QString("imgwidth=235;  // logo width, in pixels"));
    }

    void spinArrowsStepOnReleaseAndRepeatWhileHeld()
    {
        Form2->Label6Click();
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit1);
        Named<QLineEdit>("Edit4")->setFocus();
        const QPoint up = spin->UpArrowRect().center();
        const QPoint down = spin->DownArrowRect().center();

        // Pressing gives the focus; the step comes with the release over the arrow.
        QTest::mousePress(spin, Qt::LeftButton, {}, up);
        QVERIFY(spin->hasFocus());
        QCOMPARE(spin->text(), QString("235"));
        QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
        QCOMPARE(spin->text(), QString("236"));

        QTest::mouseClick(spin, Qt::LeftButton, {}, down);
        QCOMPARE(spin->text(), QString("235"));

        // Released away from the arrow: no step.
        QTest::mousePress(spin, Qt::LeftButton, {}, down);
        QTest::mouseMove(spin, QPoint(5, 5));
        QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(spin->text(), QString("235"));

        // Held: repeats while the pointer stays on the arrow, once more on release.
        spin->setText("10");
        QTest::mousePress(spin, Qt::LeftButton, {}, up);
        QTRY_COMPARE_WITH_TIMEOUT(spin->text(), QString("12"), 2000);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
        const int released = spin->text().toInt();
        QVERIFY(released >= 13);
        QTest::qWait(250);
        QCOMPARE(spin->text().toInt(), released);
    }

    void tabOrderOfPanelsWithTheirOwn_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Panel5") << 5
                                << QStringList{"xpButton9", "xpButton10", "Edit4", "Edit5", "SpinEdit1", "SpinEdit2",
                                               "Edit6"};
        QTest::newRow("Panel10") << 10
                                 << QStringList{"xpButton19", "xpButton20", "Edit12", "Edit13", "Edit14", "Edit15"};
        QTest::newRow("Panel6") << 6
                                << QStringList{"xpButton11", "xpButton12", "Edit7", "Edit8", "Edit9", "ComboBox1"};
    }

    void tabOrderOfPanelsWithTheirOwn()
    {
        QFETCH(int, panel);
        QFETCH(QStringList, order);

        HidePanels();
        Form2->Panel[std::size_t(panel - 1)]->show();
        Named<QWidget>(order.front().toLatin1().constData())->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The combo box's own line edit stands for the combo box.
            if (qobject_cast<QComboBox*>(focus->parentWidget()))
                focus = focus->parentWidget();
            visited << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, order);
    }

    void enteringASpinFieldByKeyboardSelectsAll()
    {
        Form2->Label6Click();
        Named<QLineEdit>("Edit5")->setFocus();
        QTest::keyClick(Named<QLineEdit>("Edit5"), Qt::Key_Tab);
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit1);
        QVERIFY(spin->hasFocus());
        QCOMPARE(spin->selectedText(), QString("235"));
    }

    void previewWritesTheFileAndEmptiesTheSourceLines()
    {
        std::vector<std::string> requests;
        const auto saved = quorvex::StartBrowser;
        quorvex::StartBrowser = [&](const std::string& path, quorvex::OwnerWindow owner) {
            QCOMPARE(owner, quorvex::OwnerWindow(Form2->winId()));
            requests.push_back(path);
        };
        Form2->Label9Click();
        QTest::mouseClick(Named<TxpButton>("xpButton17"), Qt::LeftButton);
        quorvex::StartBrowser = saved;

        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests[0], quorvex::PreviewPath());
        QFile file(QString::fromStdString(quorvex::PreviewPath()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), CoreText(quorvex::WriteMetasearch));
        QCOMPARE(Form4->Memo1->Lines.Count(), std::size_t(0));
        QVERIFY(!Form4->isVisible());
    }

    void closingEndsTheProgram()
    {
        bool ended = false;
        QTimer::singleShot(0, Form2, [] { Form2->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        ended = QCoreApplication::exec() == 0;
        QVERIFY(ended);
        QVERIFY(!Form2->isVisible());
    }
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TestUnit2 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_unit2.moc"
