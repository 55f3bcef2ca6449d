// The command button's clicks, and the application object reporting a failure raised in one.
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

#include "Application.h"
#include "Failure.h"
#include "TxpButton.h"

namespace {

// Each value has one row in clicks_data() and one case in clicks(). A new value needs both, as the
// switch has no default: a gesture without a case does nothing and would pass any row that expects
// 0 clicks.
enum class Gesture {
    LeftClick,
    DoubleClick,
    ReleasedOutside,
    RightClick,
    Space,
    Return,
    KeypadEnter,
    ReturnHeldDown,
};

struct Report {
    QString caption;
    QString text;
};

}  // namespace

// Lets a data table hold a Gesture: addColumn<Gesture>() stores it and QFETCH takes it out again
// by type. The macro specialises a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Gesture)

class ButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clicks_data();
    void clicks();
    void mousePressTakesFocus();
    void enterInDialogIsNotADefaultButton();
    void ampersandIsShownNotAnAccelerator();

    void failureInClickIsReportedOnce_data();
    void failureInClickIsReportedOnce();

private:
    QWidget* window_ = nullptr;
    TxpButton* button_ = nullptr;
    QLineEdit* other_ = nullptr;
    std::vector<Report> reports_;
    // Collects what would be shown to the user, so a test can count and read the reports. The
    // lambda writes to reports_, which is declared above it and so is destroyed after it.
    const FailureReporter failures_{[this](QWidget*, const QString& caption, const QString& text) {
        reports_.push_back({caption, text});
    }};
};

void ButtonTest::init()
{
    // QtTest calls init() before every test function and every data row on the same ButtonTest
    // object, so reports of an earlier row would spoil the counts here.
    reports_.clear();
    window_ = new QWidget;
    auto* layout = new QVBoxLayout(window_);
    other_ = new QLineEdit(window_);
    button_ = new TxpButton(QStringLiteral("Generate Code"), window_);
    layout->addWidget(other_);
    layout->addWidget(button_);
    window_->show();
    // Focus checks such as hasFocus() hold only in an active window, so the tests wait for it.
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void ButtonTest::cleanup()
{
    // Takes the layout, other_ and button_ with it, and with the button the connection a test made
    // to its clicked signal. The two child pointers mean nothing until init() sets them again.
    delete window_;
    window_ = nullptr;
}

void ButtonTest::clicks_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("expected");

    QTest::newRow("left click") << Gesture::LeftClick << 1;
    // Two press and release pairs, so two clicks: the second press, though it arrives as a double
    // click event, has to count like the first.
    QTest::newRow("double click clicks twice") << Gesture::DoubleClick << 2;
    QTest::newRow("released outside") << Gesture::ReleasedOutside << 0;
    QTest::newRow("right button") << Gesture::RightClick << 0;
    QTest::newRow("space") << Gesture::Space << 1;
    QTest::newRow("return") << Gesture::Return << 1;
    QTest::newRow("keypad enter") << Gesture::KeypadEnter << 1;
    QTest::newRow("return not yet released") << Gesture::ReturnHeldDown << 0;
}

void ButtonTest::clicks()
{
    QFETCH(Gesture, gesture);
    QFETCH(int, expected);

    // Set up before the gesture, since a spy counts just the signals sent after it was made.
    QSignalSpy clicked(button_, &TxpButton::clicked);
    const QPoint inside = button_->rect().center();
    button_->setFocus();
    switch (gesture) {
    case Gesture::LeftClick:
        QTest::mouseClick(button_, Qt::LeftButton, {}, inside);
        break;
    case Gesture::DoubleClick:
        // Through the window, so that the second press arrives as a real double click.
        QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, button_->mapTo(window_, inside));
        break;
    case Gesture::ReleasedOutside:
        QTest::mousePress(button_, Qt::LeftButton, {}, inside);
        // The point is in the button's own coordinates, so it lies above and to the left of it.
        // The release still goes to the button, as it does when a real press has grabbed the
        // mouse.
        QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(-20, -20));
        break;
    case Gesture::RightClick:
        QTest::mouseClick(button_, Qt::RightButton, {}, inside);
        break;
    case Gesture::Space:
        QTest::keyClick(button_, Qt::Key_Space);
        break;
    case Gesture::Return:
        QTest::keyClick(button_, Qt::Key_Return);
        break;
    case Gesture::KeypadEnter:
        QTest::keyClick(button_, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Gesture::ReturnHeldDown:
        QTest::keyPress(button_, Qt::Key_Return);
        // Shows that the key press did reach the button, so the count of 0 below means the click
        // waits for the release and not that Return was ignored.
        QVERIFY(button_->isDown());
        break;
    }
    QCOMPARE(clicked.count(), expected);
}

void ButtonTest::mousePressTakesFocus()
{
    // The focus starts in the other field, or the check after the press would prove nothing.
    other_->setFocus();
    QVERIFY(other_->hasFocus());
    QTest::mousePress(button_, Qt::LeftButton, {}, button_->rect().center());
    QVERIFY(button_->hasFocus());
    QTest::mouseRelease(button_, Qt::LeftButton, {}, button_->rect().center());
}

void ButtonTest::enterInDialogIsNotADefaultButton()
{
    // Inside a dialog a QPushButton would take Enter pressed anywhere in it.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    auto* button = new TxpButton(QStringLiteral("Close"), &dialog);
    layout->addWidget(field);
    layout->addWidget(button);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();

    QSignalSpy clicked(button, &TxpButton::clicked);
    // The key goes to the field. QLineEdit leaves Return unaccepted, so it travels up to the
    // dialog, which would click a default button if it had one.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(clicked.count(), 0);
    // QPushButton turns autoDefault on by itself inside a QDialog, so both properties are checked
    // along with the count.
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
}

void ButtonTest::ampersandIsShownNotAnAccelerator()
{
    // A mnemonic would show as an underline and bind Alt plus the letter to the button.
    for (const QString& caption : {QStringLiteral("Save & Close"), QStringLiteral("&Copy")}) {
        button_->SetCaption(caption);
        // The caption reads back exactly as it was set, with no ampersand doubled or dropped.
        QCOMPARE(button_->Caption(), caption);
        // QAbstractButton makes a shortcut from a single ampersand before a letter, as in "&Copy";
        // an empty one shows that none was bound.
        QVERIFY(button_->shortcut().isEmpty());
    }
}

void ButtonTest::failureInClickIsReportedOnce_data()
{
    QTest::addColumn<bool>("asFailure");
    // Bytes, because an exception carries a narrow string; the non-ASCII row checks that they are
    // turned into the right text for the report.
    QTest::addColumn<QByteArray>("raised");
    QTest::addColumn<QString>("shown");

    QTest::newRow("full stop appended") << true << QByteArray("Stream write error")
                                        << QStringLiteral("Stream write error.");
    QTest::newRow("path and reason") << true
                                     << QByteArray("Cannot create file \"/no/such/a.html\". No such file or directory")
                                     << QStringLiteral("Cannot create file \"/no/such/a.html\". No such file or directory.");
    QTest::newRow("already ends in a stop") << true << QByteArray("Disk full.") << QStringLiteral("Disk full.");
    // No stop is added when the last character sorts below one: ")" is code 41 and "." is 46. The
    // "r" that ends the first row is 114, so that text gets its stop.
    QTest::newRow("ends below the stop") << true << QByteArray("Denied (5)") << QStringLiteral("Denied (5)");
    QTest::newRow("non-ASCII text") << true << QByteArray("Datei \"Grüße\" gesperrt")
                                    << QStringLiteral("Datei \"Grüße\" gesperrt.");
    QTest::newRow("any standard exception") << false << QByteArray("bad thing") << QStringLiteral("bad thing.");
}

void ButtonTest::failureInClickIsReportedOnce()
{
    QFETCH(bool, asFailure);
    QFETCH(QByteArray, raised);
    QFETCH(QString, shown);

    int ran = 0;
    // Reported() wraps the handler so that what it throws ends up in failures_ and does not pass
    // out through Qt's event handling. The handler counts its run before it throws, so ran and
    // reports_ can be compared.
    connect(button_, &TxpButton::clicked, this, Reported(failures_, window_, [&] {
        ++ran;
        if (asFailure)
            throw quorvex::Failure(raised.toStdString());
        throw std::runtime_error(raised.toStdString());
    }));

    QTest::mouseClick(button_, Qt::LeftButton, {}, button_->rect().center());
    QCOMPARE(ran, 1);
    QCOMPARE(int(reports_.size()), 1);
    QCOMPARE(reports_[0].caption, QStringLiteral("Quorvex"));
    QCOMPARE(reports_[0].text, shown);
    // The exception must not leave the button drawn as pressed, or stuck in that state for the
    // next click.
    QVERIFY(!button_->isDown());

    // The failure ended that click only: the next one runs and is reported on its own.
    QTest::keyClick(button_, Qt::Key_Space);
    QCOMPARE(ran, 2);
    QCOMPARE(int(reports_.size()), 2);
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    ButtonTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_controls_button.moc"
