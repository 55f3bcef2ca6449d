// TSpinEdit, the spin field (SpinEdit1, SpinEdit2), on its own in a small window: the keys,
// typing, input methods and the arrows. Input goes to the window as the platform delivers it.
#include <QLineEdit>
#include <QtTest>

#include "TSpinEdit.h"
#include "WindowInput.h"

namespace {

QWidget* host = nullptr;  // the window under test

// The handle exists once the host has been shown, so the helpers below work from the end of init()
// on.
QWindow* Window() { return host->windowHandle(); }

QPoint InWindow(const QWidget* widget, QPoint at) { return widget->mapTo(host, at); }

// Goes to the window and not to the widget, so Qt itself finds the widget under the point and
// moves the focus there. Without a point it takes the widget's centre.
void Click(const QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(widget, at.value_or(widget->rect().center())));
}

// Reaches whichever widget has the focus, so a test clicks the field it means first.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Window(), key, modifiers); }
void Backspace() { quorvex::test::Backspace(Window()); }
void Delete() { quorvex::test::Delete(Window()); }
void Type(const QString& text) { quorvex::test::Type(Window(), text); }
using quorvex::test::Compose;

}  // namespace

class SpinEditTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        host = new QWidget;
        host->setFixedSize(160, 40);
        before_ = new QLineEdit(host);
        before_->setGeometry(8, 8, 80, 21);
        spin_ = new TSpinEdit(host);
        spin_->setGeometry(96, 8, 57, 22);
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
    }

    void cleanup()
    {
        // Deletes before_ and spin_ too, as they are its children; init() makes new ones for the
        // next row.
        delete host;
        host = nullptr;
    }

    // Steps: "<Up>", "<Down>", "<Return>", "<Home>", "<Delete>", "<Backspace>" are keys,
    // "=text" is text an input method commits, anything else is typed key by key.
    void spinFieldKeysAndTyping_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "235" << QStringList{"<Up>"} << "236";
        QTest::newRow("down twice") << "235" << QStringList{"<Down>", "<Down>"} << "233";
        // The start text is set by setText() and not typed, so it can hold letters that typing
        // would refuse. It counts as 0, and one step up gives 1.
        QTest::newRow("invalid counts as 0") << "abc" << QStringList{"<Up>"} << "1";
        QTest::newRow("empty down") << "" << QStringList{"<Down>"} << "-1";
        // The dollar sign marks hexadecimal: $FF is 255, and the step writes 256 back in decimal.
        QTest::newRow("hex becomes decimal") << "$FF" << QStringList{"<Up>"} << "256";
        // The value is a signed 32-bit number, and one step past its largest goes round to its
        // smallest.
        QTest::newRow("wraps at the top") << "2147483647" << QStringList{"<Up>"} << "-2147483648";
        QTest::newRow("letters refused") << "" << QStringList{"1a2b"} << "12";
        QTest::newRow("signs and separator accepted") << "" << QStringList{"-4.5+"} << "-4.5+";
        QTest::newRow("blank and comma refused") << "" << QStringList{"1 ,2"} << "12";
        QTest::newRow("letters beyond 16 bits refused")
            << "7" << QStringList{QString::fromUtf8("\xF0\x9D\x92\x9C")} << "7";  // U+1D49C
        // A check by QChar::isDigit() alone would fail this row, since it also accepts digits
        // outside ASCII.
        QTest::newRow("digits of other scripts refused") << "" << QStringList{QString::fromUtf8("\xD9\xA3")} << "";
        QTest::newRow("dead keys refused")
            << "5" << QStringList{QString::fromUtf8("=\xC3\xA9"), QString::fromUtf8("=\xC3\xA4")} << "5";
        // Just the first "=" of a step is the marker, so the second step commits "-" after the 12.
        QTest::newRow("input-method digits accepted") << "" << QStringList{"=12", "=-"} << "12-";
        // Typed key by key, "1a2b" loses its letters and leaves 12. Text committed in one piece is
        // taken or refused as a whole, so nothing of it stays.
        QTest::newRow("input-method text with a letter refused whole") << "" << QStringList{"=1x2"} << "";
        QTest::newRow("Return refused") << "7" << QStringList{"<Return>"} << "7";
        // Backspace at the end makes 235 into 23, then Home and Delete take the 2 and leave 3.
        QTest::newRow("editing keys work") << "235" << QStringList{"<Backspace>", "<Home>", "<Delete>"} << "3";
    }

    void spinFieldKeysAndTyping()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);

        TSpinEdit* spin = spin_;
        spin->setText(start);
        // Near the left edge, so the click lands in the text and not on an arrow, which would
        // change the value.
        Click(spin, QPoint(4, spin->height() / 2));
        // The click left the caret where it fell; from the end, typed text is appended and
        // Backspace removes the last character.
        Key(Qt::Key_End);
        for (const QString& step : steps) {
            // The named keys are compared first and the "=" marker after them. Whatever matches
            // neither is typed, so a misspelt "<Name>" would be typed as text and not reported.
            if (step == "<Up>")
                Key(Qt::Key_Up);
            else if (step == "<Down>")
                Key(Qt::Key_Down);
            else if (step == "<Return>")
                Key(Qt::Key_Return);
            else if (step == "<Home>")
                Key(Qt::Key_Home);
            else if (step == "<Delete>")
                Delete();
            else if (step == "<Backspace>")
                Backspace();
            else if (step.startsWith(u'='))
                Compose(step.mid(1));
            else
                Type(step);
        }
        QCOMPARE(spin->text(), expected);
    }


    void spinArrowsStepOnReleaseAndRepeatWhileHeld()
    {
        TSpinEdit* spin = spin_;
        spin->setText("235");
        // Puts the focus in the other field, so that the press on the arrow can be seen to take
        // it.
        Click(before_);
        const QPoint up = InWindow(spin, spin->UpArrowRect().center());
        const QPoint down = InWindow(spin, spin->DownArrowRect().center());

        // Pressing gives the focus; the step comes with the release over the arrow.
        QTest::mousePress(Window(), Qt::LeftButton, {}, up);
        QVERIFY(spin->hasFocus());
        QCOMPARE(spin->text(), QString("235"));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, up);
        QCOMPARE(spin->text(), QString("236"));

        QTest::mouseClick(Window(), Qt::LeftButton, {}, down);
        QCOMPARE(spin->text(), QString("235"));

        // Released away from the arrow: no step.
        const QPoint away = InWindow(spin, QPoint(5, 5));
        QTest::mousePress(Window(), Qt::LeftButton, {}, down);
        QTest::mouseMove(Window(), away);
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, away);
        QCOMPARE(spin->text(), QString("235"));

        // Held: repeats while the pointer stays on the arrow, once more on release.
        spin->setText("10");
        QTest::mousePress(Window(), Qt::LeftButton, {}, up);
        // Waiting runs the event loop, which lets the repeats come: two of them take 10 to 12 with
        // the button still held.
        QTRY_COMPARE_WITH_TIMEOUT(spin->text(), QString("12"), 2000);
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, up);
        const int released = spin->text().toInt();
        // The release adds one step to the 12, which makes 13. It is a lower bound because another
        // repeat may come in just before the release.
        QVERIFY(released >= 13);
        // Long enough for a repeat still running to show; the text must stay at the value read
        // after the release.
        QTest::qWait(250);
        QCOMPARE(spin->text().toInt(), released);
    }

private:
    QLineEdit* before_ = nullptr;
    TSpinEdit* spin_ = nullptr;
};

QTEST_MAIN(SpinEditTest)
#include "test_controls_spin.moc"
