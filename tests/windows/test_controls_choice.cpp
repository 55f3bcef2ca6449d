// ChoiceBox, the combo box for a choice (ComboBox1), on its own in a small window: typing,
// the list and the entry keys. Input goes to the window as the platform delivers it.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <QtTest>

#include "ChoiceBox.h"
#include "WindowInput.h"

namespace {

QWidget* host = nullptr;  // the window under test
ChoiceBox* combo = nullptr;

ChoiceBox* Combo() { return combo; }
QWindow* Window() { return host->windowHandle(); }

// The entry the combo box's text is, or -1.
int TextEntry() { return Combo()->TextEntry(); }

// The combo box's arrow button, where the style draws it.
QPoint ArrowCentre()
{
    QStyleOptionComboBox option;
    option.initFrom(Combo());
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return Combo()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, Combo()).center();
}

QPoint InWindow(const QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    return widget->mapTo(host, at.value_or(widget->rect().center()));
}

void Click(const QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(widget, at));
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Window(), key, modifiers); }

void Backspace() { quorvex::test::Backspace(Window()); }
void Delete() { quorvex::test::Delete(Window()); }
void Type(const QString& text) { quorvex::test::Type(Window(), text); }

// Wheel notches (up positive) over the combo box's text, sent to the window as the platform
// sends them.
void WheelOverCombo(int notches)
{
    const QPointF at = InWindow(Combo(), QPoint(8, Combo()->height() / 2));
    QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window(), &wheel);
}

// Gives the combo box's text the focus with the whole text selected.
void SelectComboText()
{
    Click(Combo(), QPoint(8, Combo()->height() / 2));
    Key(Qt::Key_A, Qt::ControlModifier);
}

}  // namespace

class ChoiceBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        host = new QWidget;
        host->setFixedSize(240, 40);
        before_ = new QLineEdit(host);
        before_->setGeometry(8, 8, 80, 21);
        combo = new ChoiceBox({"true", "false"}, "true", host);
        combo->setGeometry(96, 8, 49, 21);
        after_ = new QLineEdit(host);
        after_->setGeometry(152, 8, 80, 21);
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
    }

    void cleanup()
    {
        delete host;
        host = nullptr;
        combo = nullptr;
    }

    // Nothing of the list is built before it first opens; Qt's default completer is gone.
    void listIsBuiltOnFirstOpening()
    {
        QVERIFY(!Combo()->findChild<QAbstractItemView*>());
        QVERIFY(!Combo()->lineEdit()->completer());
        SelectComboText();
        Key(Qt::Key_F4);
        QVERIFY(Combo()->findChild<QAbstractItemView*>());
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void comboBoxKeepsEditsAndEnter()
    {
        SelectComboText();
        Type("yes");
        Key(Qt::Key_Return);
        QCOMPARE(Combo()->currentText(), QString("yes"));

        // Deleting the completion and backspacing do not complete again.
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("tr");
        QCOMPARE(Combo()->currentText(), QString("true"));
        Delete();
        QCOMPARE(Combo()->currentText(), QString("tr"));
        Backspace();
        QCOMPARE(Combo()->currentText(), QString("t"));
        // Typed in the middle of the text: no completion either.
        Key(Qt::Key_Home);
        Type("x");
        QCOMPARE(Combo()->currentText(), QString("xt"));
    }

    // The drop-down list and the entry keys, from the combo box holding START. Steps:
    // "<Arrow>" clicks the arrow button, "<Entry N>" clicks the list's Nth entry (from 0);
    // "<Press arrow>" and "<Release on entry N>" drag from the one to the other; "=OPEN" and
    // "=CLOSED" check the list; anything else is a key, sent to the list's own
    // window while the list is open, as its keyboard grab has it, and to the window otherwise.
    void comboBoxListAndEntryKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("Alt+Down, keys choose") << "yes" << QStringList{"Alt+Down", "=OPEN", "Down", "Down", "Return", "=CLOSED"} << "false";
        QTest::newRow("F4, the text's entry marked") << "true" << QStringList{"F4", "=OPEN", "Down", "Return", "=CLOSED"} << "false";
        QTest::newRow("Alt+Up, then Up") << "false" << QStringList{"Alt+Up", "Up", "Enter", "=CLOSED"} << "true";
        QTest::newRow("Escape keeps the text") << "yes" << QStringList{"<Arrow>", "=OPEN", "Down", "Escape", "=CLOSED"} << "yes";
        QTest::newRow("F4 closes again") << "yes" << QStringList{"F4", "=OPEN", "F4", "=CLOSED"} << "yes";
        QTest::newRow("the arrow closes again") << "yes" << QStringList{"<Arrow>", "=OPEN", "<Arrow>", "=CLOSED"} << "yes";
        QTest::newRow("click an entry") << "yes" << QStringList{"<Arrow>", "=OPEN", "<Entry 1>", "=CLOSED"} << "false";
        QTest::newRow("drag from the arrow to an entry")
            << "yes" << QStringList{"<Press arrow>", "=OPEN", "<Release on entry 1>", "=CLOSED"} << "false";
        QTest::newRow("Down in the field") << "yes" << QStringList{"Down", "=CLOSED"} << "true";
        QTest::newRow("Down past the last") << "true" << QStringList{"Down", "Down", "Down"} << "false";
        QTest::newRow("Up from no entry") << "yes" << QStringList{"Up"} << "yes";
        QTest::newRow("Up") << "false" << QStringList{"Up", "Up"} << "true";
        QTest::newRow("wheel down twice") << "yes" << QStringList{"<Wheel -1>", "<Wheel -1>"} << "false";
        QTest::newRow("wheel up") << "false" << QStringList{"<Wheel 1>"} << "true";
    }

    void comboBoxListAndEntryKeys()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);

        SelectComboText();
        Type(start);
        QCOMPARE(Combo()->currentText(), start);
        for (const QString& step : steps) {
            QWidget* list = QApplication::activePopupWidget();
            if (step == "=OPEN") {
                QVERIFY(list);
                QVERIFY(list->isVisible());
                // Under the field, both entries, the text's entry marked (or, for text that
                // is no entry, the entry last chosen).
                QVERIFY(list->geometry().contains(Combo()->mapToGlobal(QPoint(Combo()->width() / 2, Combo()->height() + 4))));
                QAbstractItemView* view = Combo()->view();
                QVERIFY(list->isAncestorOf(view));
                QCOMPARE(view->model()->rowCount(), 2);
                QCOMPARE(view->currentIndex().row(), TextEntry() >= 0 ? TextEntry() : Combo()->currentIndex());
            } else if (step == "=CLOSED") {
                QTRY_VERIFY(!QApplication::activePopupWidget());
            } else if (step == "<Arrow>") {
                Click(Combo(), ArrowCentre());
            } else if (step.startsWith("<Wheel ")) {
                WheelOverCombo(step.mid(7).chopped(1).toInt());
            } else if (step == "<Press arrow>") {
                QTest::mousePress(host->windowHandle(), Qt::LeftButton, {}, InWindow(Combo(), ArrowCentre()));
            } else if (step.startsWith("<Entry ") || step.startsWith("<Release on entry ")) {
                QAbstractItemView* view = Combo()->view();
                QVERIFY(list->isAncestorOf(view));
                const QModelIndex entry = view->model()->index(step.at(step.size() - 2).digitValue(), 0);
                const QPoint at = view->viewport()->mapTo(list, view->visualRect(entry).center());
                if (step.startsWith("<Entry ")) {
                    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, at);
                } else {
                    QTest::mouseMove(list->windowHandle(), at);
                    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, at);
                }
            } else {
                const QKeySequence key = QKeySequence::fromString(step);
                QCOMPARE(key.count(), 1);
                const auto pressed = Qt::Key(key[0].key());
                const Qt::KeyboardModifiers modifiers = key[0].keyboardModifiers();
                if (list)
                    QTest::keyClick(list->windowHandle(), pressed, modifiers);
                else
                    Key(pressed, modifiers);
            }
        }
        QCOMPARE(Combo()->currentText(), text);
        QVERIFY(!QApplication::activePopupWidget());

    }

    // Tab and Shift+Tab in the open list close it and move on from the field, as they do
    // with the list closed.
    void comboBoxListTabMovesOn_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier);
    }

    void comboBoxListTabMovesOn()
    {
        QFETCH(int, modifiers);
        SelectComboText();
        Key(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        const QWidget* expected = QApplication::focusWidget();
        QVERIFY(expected != Combo());
        SelectComboText();

        Key(Qt::Key_F4);
        QWidget* list = QApplication::activePopupWidget();
        QVERIFY(list);
        QTest::keyClick(list->windowHandle(), Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(Combo()->currentText(), QString("true"));
    }

    // Scrolling past the combo box, the focus elsewhere, leaves its text alone.
    void comboBoxIgnoresTheWheelWithoutTheFocus()
    {
        Click(before_);
        QVERIFY(!Combo()->hasFocus());
        WheelOverCombo(-1);
        QCOMPARE(Combo()->currentText(), QString("true"));
    }

    // Where the screen ends below the field, the list opens above it, still on the screen.
    void comboBoxListOpensAboveAtTheScreensFoot()
    {
        const QRect screen = host->screen()->availableGeometry();
        const QPoint combo = Combo()->mapToGlobal(QPoint(0, 0));
        host->move(host->pos() + QPoint(0, screen.bottom() - (combo.y() + Combo()->height()) - 5));
        // Less room below the field than two entries need.
        QTRY_VERIFY(screen.bottom() - Combo()->mapToGlobal(QPoint(0, Combo()->height())).y() < 10);

        SelectComboText();
        Key(Qt::Key_F4);
        QWidget* list = QApplication::activePopupWidget();
        QVERIFY(list);
        QVERIFY(list->geometry().bottom() <= Combo()->mapToGlobal(QPoint(0, 0)).y());
        QVERIFY(screen.contains(list->geometry()));
        QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }


private:
    QLineEdit* before_ = nullptr;
    QLineEdit* after_ = nullptr;
};

QTEST_MAIN(ChoiceBoxTest)
#include "test_controls_choice.moc"
