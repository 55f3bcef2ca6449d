// The generator window: panels, menu, fields and the two buttons of every panel (the combo
// box's own keys and list, and the spin field's, are tested in test_controls_choice and
// test_controls_spin). Input goes
// to the window as the platform delivers it (QWindow events, input-method text to the focus
// object), never straight to an inner widget.
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Preview.h"
#include "TMemo.h"
#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "GeneratorWindow.h"
#include "WindowInput.h"
#include "Snippets.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

using quorvex::Field;

namespace {

using quorvex::test::Click;
using quorvex::test::Form2;
using quorvex::test::Form4;
using quorvex::test::InWindow;
using quorvex::test::Key;
using quorvex::test::Named;
using quorvex::test::VisiblePanels;

// Runs a writer outside any window, through the shared snippet helper. With the default field set
// this is the text an untouched window must produce, so the tests compare both the preview file
// and the memo with it.
std::string CoreText(quorvex::Writer writer, const quorvex::FieldSet& fields = {})
{
    return quorvex::test::SnippetText(writer, fields);
}

// The cast yields null for a field whose control is no line edit, the combo box for one, so pass
// text fields only.
QLineEdit* Edit(Field field) { return qobject_cast<QLineEdit*>(Form2->FieldControl(field)); }
QComboBox* Combo() { return qobject_cast<QComboBox*>(Form2->FieldControl(Field::ComboBox1)); }

// What the Source Code window holds.
std::string MemoText() { return Form4->Memo1->Lines.TextForm(); }
std::size_t MemoCount() { return Form4->Memo1->Lines.Count(); }
// Line numbers here count from 1, as the snippet reads, while the buffer counts from 0:
// MemoLine(13) reads Line(12). Zero is not a usable argument, since 0 - 1 turns into the largest
// size_t.
QString MemoLine(int n) { return QString::fromStdString(Form4->Memo1->Lines.Line(std::size_t(n - 1))); }

QWindow* Window() { return Form2->windowHandle(); }

void Delete() { quorvex::test::Delete(Window()); }
void Type(const QString& text) { quorvex::test::Type(Window(), text); }
using quorvex::test::Compose;

// Gives the combo box's text the focus with the whole text selected.
void SelectComboText()
{
    // Eight pixels from the left edge at half height lands in the text part, well away from the
    // drop-down arrow at the other end, so the list stays closed.
    Click(Combo(), QPoint(8, Combo()->height() / 2));
    Key(Qt::Key_A, Qt::ControlModifier);
}

}  // namespace

// QtTest runs init and cleanup around every test function and again around each data row, so no
// row sees fields, launches or reports left by another.
class TestUnit2 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        window_.emplace();
        // A preview file left by an earlier row would let a later check pass without anything
        // having been written. With it gone, the file found after a click must come from that
        // click.
        QFile::remove(QString::fromStdString(quorvex::PreviewPath()));
    }

    void cleanup()
    {
        // QtTest calls this after a failed check as well, so the windows go away even when a test
        // returned early.
        window_.reset();
    }

    void startsOnBreakFramesWithInitialValues()
    {
        QCOMPARE(Form2->windowTitle(), QString("Quorvex"));
        QCOMPARE(Form2->size(), QSize(538, 249));
        // Equal limits pin the size: with minimum and maximum the same, the user cannot resize the
        // window.
        QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
        QVERIFY(!(Form2->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form2->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(VisiblePanels(), std::vector<int>{1});
        // Without a window manager the frame is the client area, centred on the desktop.
        const QPoint offCentre = Form2->frameGeometry().center() - Form2->screen()->availableGeometry().center();
        // Manhattan length adds both offsets, so one pixel off in each direction (1 + 1 = 2) still
        // passes and three pixels in all do not. The slack covers the rounding of QRect::center,
        // which works in whole pixels.
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString("off centre by %1, %2")
                                                                   .arg(offCentre.x())
                                                                   .arg(offCentre.y())));

        // The loop goes by the field table, so a field added there is checked without a change
        // here, as long as its control is a combo box or a kind of line edit.
        for (const quorvex::FieldInfo& info : quorvex::FieldTable()) {
            const QWidget* control = Form2->FieldControl(info.field);
            QCOMPARE(Form2->FieldText(info.field).toStdString(), std::string(info.initial));
            // The combo box keeps its text in an inner line edit. The other controls, spin fields
            // included, are line edits themselves and are cast directly.
            const auto* text = qobject_cast<const QComboBox*>(control) ? Combo()->lineEdit()
                                                                       : qobject_cast<const QLineEdit*>(control);
            // QLineEdit leaves the cursor at the end when its text is set, which would show a long
            // initial value from its tail. At position 0 it shows from its beginning.
            QCOMPARE(text->cursorPosition(), 0);
            QCOMPARE(control->objectName().toStdString(), std::string(info.name));
        }
        QCOMPARE(Combo()->count(), 2);
        QCOMPARE(Combo()->itemText(0), QString("true"));
        QCOMPARE(Combo()->itemText(1), QString("false"));
        // Nothing of the list is built before it first opens.
        QVERIFY(!Combo()->findChild<QAbstractItemView*>());
        QVERIFY(!Named<QLabel>("Image1")->pixmap().isNull());
    }

    // Every panel as one row: its menu label, its two buttons and the feature whose core
    // writer both buttons must run.
    void eachPanelIsWiredToItsOwnWriter_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("generate");
        QTest::addColumn<QString>("feature");
        // The buttons follow the panel number: Panel n holds xpButton(2n - 1) for Preview and
        // xpButton(2n) for Generate Code, so Panel7 has 13 and 14.
        QTest::newRow("Panel1") << 1 << "Label1" << "xpButton1" << "xpButton2" << "break-frames";
        QTest::newRow("Panel2") << 2 << "Label2" << "xpButton3" << "xpButton4" << "bookmark-us";
        QTest::newRow("Panel3") << 3 << "Label3" << "xpButton5" << "xpButton6" << "email-this-page";
        QTest::newRow("Panel4") << 4 << "Label4" << "xpButton7" << "xpButton8" << "set-homepage";
        // Labels and panels cross over in this row and the next: Label6 opens Panel5 and Label5
        // opens Panel6, while the button numbers keep to the panels.
        QTest::newRow("Panel5") << 5 << "Label6" << "xpButton9" << "xpButton10" << "logo-branding";
        QTest::newRow("Panel6") << 6 << "Label5" << "xpButton11" << "xpButton12" << "frameless-popup";
        QTest::newRow("Panel7") << 7 << "Label7" << "xpButton13" << "xpButton14" << "browser-entry";
        QTest::newRow("Panel8") << 8 << "Label8" << "xpButton15" << "xpButton16" << "language";
        QTest::newRow("Panel9") << 9 << "Label9" << "xpButton17" << "xpButton18" << "metasearch";
        QTest::newRow("Panel10") << 10 << "Label10" << "xpButton19" << "xpButton20" << "popup-page";
    }

    void eachPanelIsWiredToItsOwnWriter()
    {
        QFETCH(int, panel);
        QFETCH(QString, label);
        QFETCH(QString, preview);
        QFETCH(QString, generate);
        QFETCH(QString, feature);
        const quorvex::Feature* expected = quorvex::FeatureKeyed(feature.toStdString());
        // An unknown key gives a null pointer, and the next line would follow it.
        QVERIFY(expected);
        const std::string snippet = CoreText(expected->write);

        // Start away from the panel, then choose it from the menu.
        Click(Named(panel == 8 ? "Label1" : "Label8"));
        // The click before this one left another panel showing, Panel1 for the Panel8 row and
        // Panel8 for the others. The switch therefore has to come from this label.
        Click(Named(label));
        QCOMPARE(VisiblePanels(), std::vector<int>{panel});
        QWidget* shown = Form2->Panel[std::size_t(panel - 1)];

        auto* previewButton = Named<TxpButton>(preview);
        // Finding a button by name says nothing of where it sits. Its parent shows that it belongs
        // to the panel just opened.
        QCOMPARE(previewButton->parentWidget(), shown);
        Click(previewButton);
        QCOMPARE(window_->launches.size(), std::size_t(1));
        QCOMPARE(window_->launches[0].path, quorvex::PreviewPath());
        QCOMPARE(window_->launches[0].owner, quorvex::OwnerWindow(Form2->winId()));
        QFile file(QString::fromStdString(quorvex::PreviewPath()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), snippet);
        // A Preview that succeeds leaves the source lines empty and their window hidden. The
        // snippet only passes through the file.
        QCOMPARE(MemoCount(), std::size_t(0));
        QVERIFY(!Form4->isVisible());

        auto* generateButton = Named<TxpButton>(generate);
        QCOMPARE(generateButton->parentWidget(), shown);
        Click(generateButton);
        QCOMPARE(MemoText(), snippet);
        QVERIFY(Form4->isVisible());
        // The count is still the one launch made by Preview, so Generate Code asked for no
        // browser.
        QCOMPARE(window_->launches.size(), std::size_t(1));
    }

    void menuClicksOnlyOnTheText()
    {
        Click(Named("Label8"));
        auto* label = Named<TMenuLabel>("Label6");
        // The label must be no larger than its text: were it stretched across the menu, the click
        // three pixels beyond its right edge would still land on it.
        QCOMPARE(label->size(), label->sizeHint());
        // Just right of the text nothing happens.
        Click(Form2->Menuepanel1, label->geometry().topRight() + QPoint(3, label->height() / 2));
        QCOMPARE(VisiblePanels(), std::vector<int>{8});
        Click(label);
        QCOMPARE(VisiblePanels(), std::vector<int>{5});
        // The panel already shown stays shown when chosen again.
        Click(label);
        QCOMPARE(VisiblePanels(), std::vector<int>{5});
    }

    void typedValuesReachTheSnippet()
    {
        Click(Named("Label10"));
        Click(Edit(Field::Edit13));
        Key(Qt::Key_A, Qt::ControlModifier);
        Delete();
        Key(Qt::Key_Tab);  // Edit14, entered with its text selected
        Type("640");
        Key(Qt::Key_Tab);
        // The second Tab went from Edit14 to Edit15, whose value is written as the height although
        // it is typed after the width.
        Type("480");
        Click(Edit(Field::Edit12));
        // A mouse click, unlike entering by Tab, does not select the old text, so it is selected
        // here before being typed over.
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromUtf8("p\xC3\xA4ge's \"x\".html"));
        Click(Named("xpButton20"));

        QCOMPARE(MemoCount(), std::size_t(24));
        QCOMPARE(MemoLine(13), QString::fromUtf8("var page = \"p\xC3\xA4ge's \"x\".html\";"));
        QCOMPARE(MemoLine(14), QString("windowprops = \"height=480,width=640,location=no,\""));
        // Edit13 was emptied above and adds no characters of its own, which leaves just the zeros
        // that the writer puts after it.
        QCOMPARE(MemoLine(24), QString("<BODY onLoad=\"setTimeout('popupPage()', 000);\">"));

        // Fields keep their contents across panel switches and generations.
        Form2->activateWindow();
        Click(Named("Label1"));
        Click(Named("Label10"));
        QCOMPARE(Edit(Field::Edit14)->text(), QString("640"));
    }

    // Typing into the combo box with its whole text selected: "=" marks a step delivered
    // as input-method text rather than as a key.
    void comboBoxCompletesTypedText_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        // The typed letter keeps its own case and the rest comes from the entry "false". That
        // added tail is selected, so the next key replaces it.
        QTest::newRow("F") << QStringList{"F"} << "False" << "alse";
        QTest::newRow("f") << QStringList{"f"} << "false" << "alse";
        QTest::newRow("T") << QStringList{"T"} << "True" << "rue";
        QTest::newRow("fa") << QStringList{"fa"} << "false" << "lse";
        // Matching ignores case, and just the missing tail is taken from the entry: "tRU" gains
        // "e" and is not rewritten as "true".
        QTest::newRow("tRU") << QStringList{"tRU"} << "tRUe" << "e";
        QTest::newRow("whole entry") << QStringList{"false"} << "false" << "";
        QTest::newRow("yes") << QStringList{"yes"} << "yes" << "";
        // After "false" the text equals an entry, but "y" then matches none. Nothing is completed
        // and the text stays as typed.
        QTest::newRow("falsey") << QStringList{"falsey"} << "falsey" << "";
        QTest::newRow("input method f") << QStringList{"=f"} << "false" << "alse";
        // The completion left by input-method text has to be selected just as after a key, or the
        // "r" that follows would be added behind "True" instead of replacing "rue".
        QTest::newRow("input method then key") << QStringList{"=T", "r"} << "True" << "ue";
    }

    void comboBoxCompletesTypedText()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, text);
        QFETCH(QString, selected);

        Click(Named("Label5"));
        SelectComboText();
        for (const QString& step : typed) {
            if (step.startsWith(u'='))
                Compose(step.mid(1));
            else
                Type(step);
        }
        QCOMPARE(Combo()->currentText(), text);
        QCOMPARE(Combo()->lineEdit()->selectedText(), selected);

        // Generate Code writes it as it reads: leaving the field neither snaps the text to
        // an entry nor adds one.
        Click(Named("xpButton12"));
        QCOMPARE(Combo()->currentText(), text);
        QCOMPARE(MemoLine(22), "var autoclose = " + text);
    }

    void spinFieldTakesPastedTextAndKeepsItOnLeaving()
    {
        Click(Named("Label6"));
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit2);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("1.5 px \xC3\xA9"));
        Click(spin, QPoint(4, spin->height() / 2));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        // The field accepts text that is no number, non-ASCII characters included. It neither
        // filters nor cuts what is pasted.
        QCOMPARE(spin->text(), QString::fromUtf8("1.5 px \xC3\xA9"));

        Key(Qt::Key_Tab);
        QVERIFY(!spin->hasFocus());
        QCOMPARE(spin->text(), QString::fromUtf8("1.5 px \xC3\xA9"));
        Click(Named("xpButton10"));
        // The snippet needs a number, and text that is not a whole number is written as 0, not as
        // the 1 before the point. The field itself still shows what was pasted.
        QCOMPARE(MemoLine(15), QString("imgheight=0;  // logo height, in pixels"));
        QCOMPARE(MemoLine(14), QString("imgwidth=235;  // logo width, in pixels"));
    }

    // A field is read as its whole text, so a long pasted value arrives whole.
    void longPastedTextArrivesWhole_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        // One row for each kind of control, and two for the plain line edit on different panels.
        QTest::newRow("Edit12") << "Label10" << "Edit12";
        QTest::newRow("Edit2") << "Label2" << "Edit2";
        QTest::newRow("SpinEdit1") << "Label6" << "SpinEdit1";
        QTest::newRow("ComboBox1") << "Label5" << "ComboBox1";
    }

    void longPastedTextArrivesWhole()
    {
        QFETCH(QString, label);
        QFETCH(QString, field);

        // The first and last characters differ from the sevens between them, so text cut or
        // shifted at either end cannot compare equal. Digits alone also suit the spin field.
        QString pasted(100'000, u'7');
        pasted[0] = u'1';
        pasted[pasted.size() - 1] = u'9';
        QGuiApplication::clipboard()->setText(pasted);
        Click(Named(label));
        QWidget* control = Named(field);
        Click(control, QPoint(6, control->height() / 2));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);

        // Both kinds of control offer their text as a Qt property, but under different names,
        // which lets one test read them all.
        const QString text = control->property(qobject_cast<QComboBox*>(control) ? "currentText" : "text").toString();
        QCOMPARE(text.size(), pasted.size());
        // QVERIFY keeps two strings of 100 000 characters out of the failure message, where
        // QCOMPARE would try to print them.
        QVERIFY(text == pasted);
    }

    void longValueIsNotRepaintedWhileIdle_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("other");  // a field of the same panel, with its short value
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("blinks");
        // The short value is the counter-check: it has to be seen blinking, or a paint count of 0
        // in the long rows would prove nothing.
        QTest::newRow("Edit12, a short value") << "Label10" << "Edit12" << "Edit13" << 20 << true;
        QTest::newRow("Edit12, 200 000 characters") << "Label10" << "Edit12" << "Edit13" << 200'000 << false;
        QTest::newRow("ComboBox1, 200 000 characters") << "Label5" << "ComboBox1" << "Edit7" << 200'000 << false;
    }

    // Qt's line edit measures its whole text on every paint: with a very long value the
    // blinking cursor, painting it twice a second, kept the idle program busy. Such a field
    // keeps a steady cursor while it has the focus; the others blink as before.
    void longValueIsNotRepaintedWhileIdle()
    {
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(QString, other);
        QFETCH(int, length);
        QFETCH(bool, blinks);

        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // The comparison adds 1 for a paint event and 0 for any other. Returning false
                // lets the event go on to the field, so counting does not change what is painted.
                paints += event->type() == QEvent::Paint;
                return false;
            }
        };
        // Counts the paints of the line edit that draws the cursor, which for a combo box is the
        // inner one, while the given wait runs. The filter is taken off before the counter goes
        // out of scope.
        const auto painted = [](QWidget* control, auto&& idle) {
            QLineEdit* text = qobject_cast<QComboBox*>(control) ? qobject_cast<QComboBox*>(control)->lineEdit()
                                                                 : qobject_cast<QLineEdit*>(control);
            PaintCount count;
            text->installEventFilter(&count);
            idle();
            text->removeEventFilter(&count);
            return count.paints;
        };

        QGuiApplication::clipboard()->setText(QString(length, u'x'));
        Click(Named(label));
        QWidget* control = Named(field);
        Click(control, QPoint(6, control->height() / 2));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(200);  // the paste painted

        // At two cursor paints a second, 1600 ms holds about three, so a blinking field cannot be
        // missed by bad timing.
        const int whileIdle = painted(control, [] { QTest::qWait(1600); });
        QCOMPARE(whileIdle > 0, blinks);

        // Elsewhere the cursor blinks again.
        QWidget* next = Named(other);
        Click(next, QPoint(6, next->height() / 2));
        QTest::qWait(200);
        // The steady cursor must end with the focus on the long field. A setting left behind for
        // the whole program would show here as 0 paints.
        QVERIFY(painted(next, [] { QTest::qWait(1600); }) > 0);
    }

    void tabOrderOfPanelsWithTheirOwn_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Panel5") << "Label6"
                                << QStringList{"xpButton9", "xpButton10", "Edit4", "Edit5", "SpinEdit1", "SpinEdit2",
                                               "Edit6"};
        QTest::newRow("Panel10") << "Label10"
                                 << QStringList{"xpButton19", "xpButton20", "Edit12", "Edit13", "Edit14", "Edit15"};
        QTest::newRow("Panel6") << "Label5"
                                << QStringList{"xpButton11", "xpButton12", "Edit7", "Edit8", "Edit9", "ComboBox1"};
    }

    void tabOrderOfPanelsWithTheirOwn()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, order);

        Click(Named(label));
        // The first name in each row is the panel's Preview button. The click gives it the focus
        // and also runs Preview, which keeps the Source Code window hidden, so the focus stays in
        // this window.
        Click(Named(order.front()));
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            const QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The name is noted before Tab is pressed, so the list starts with the clicked button.
            // Where the last Tab leads is not checked.
            visited << focus->objectName();
            Key(Qt::Key_Tab);
        }
        QCOMPARE(visited, order);
    }

    void enteringASpinFieldByKeyboardSelectsAll()
    {
        Click(Named("Label6"));
        Click(Named("Edit5"));
        // In this panel's order SpinEdit1 follows Edit5, so a single Tab enters it.
        Key(Qt::Key_Tab);
        TSpinEdit* spin = Form2->SpinEdit(Field::SpinEdit1);
        QVERIFY(spin->hasFocus());
        QCOMPARE(spin->selectedText(), QString("235"));
    }

    // A Preview that cannot write its file ends in the message box, from the click on the
    // window: the snippet stays in the source lines and no browser is asked for.
    void failedPreviewIsReportedWhereTheClickArrives()
    {
        const QString blocker = QString::fromStdString(quorvex::PreviewPath());
        QFile::remove(blocker);
        QDir().rmdir(blocker);
        // A directory in the place of the preview file makes creating that file fail. mkdir itself
        // fails on an existing name, so a file or an empty directory there is removed first.
        QVERIFY(QDir().mkdir(blocker));

        Click(Named("Label9"));
        Click(Named("xpButton17"));
        // Removed before the first check, because a failed check returns at once and would leave
        // the directory in the way of every later Preview.
        QDir().rmdir(blocker);

        const auto& reports = window_->reports;
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(reports[0].caption, QStringLiteral("Quorvex"));
        QCOMPARE(reports[0].text, QStringLiteral("Cannot create file \"%1\". Is a directory.").arg(blocker));
        QCOMPARE(reports[0].owner, Form2);
        QVERIFY(window_->launches.empty());
        // Here the source lines do hold the snippet, while after a Preview that succeeds they are
        // empty.
        QCOMPARE(MemoText(), CoreText(quorvex::WriteMetasearch));
    }

    void closingEndsTheProgram()
    {
        bool ended = false;
        QTimer::singleShot(0, Form2, [] { Form2->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        // Should closing the window not end the loop, this ends it with 1 after five seconds, and
        // the test fails instead of hanging.
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        ended = QCoreApplication::exec() == 0;
        QVERIFY(ended);
        QVERIFY(!Form2->isVisible());
    }

private:
    std::optional<quorvex::test::GeneratorWindow> window_;
};

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is built before the test object and outlives it.
    TApplication application(argc, argv);
    TestUnit2 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_unit2.moc"
