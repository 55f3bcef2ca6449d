// The splash window: the hand-over to the generator window and ending the program.
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

namespace {

// The three windows, wired as the program wires them.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm4* Form4 = nullptr;

}  // namespace

class TestUnit1 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Form1 = new TForm1(failures_, [] { Form2->show(); });
        Form4 = new TForm4(failures_);
        Form2 = new TForm2(*Form4, failures_, [](const std::string&, std::uintptr_t) {});
        Form1->NextWindowReady();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void cleanup()
    {
        delete Form4;
        delete Form2;
        delete Form1;
        Form1 = nullptr;
        Form2 = nullptr;
        Form4 = nullptr;
    }

    void showsThePictureWithoutAFrame()
    {
        QVERIFY(Form1->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(Form1->size(), QSize(362, 154));
        QCOMPARE(Form1->Image1->geometry(), QRect(1, 1, 361, 153));
        QCOMPARE(Form1->Image1->pixmap().size(), QSize(362, 157));
        QVERIFY(Form1->Timer1.isActive());
        QCOMPARE(Form1->Timer1.interval(), 2000);
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form4->isVisible());
    }

    void handsOverAfterTwoSecondsWithoutInput()
    {
        QVERIFY(!Form2->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 5000);
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form1->Timer1.isActive());
    }

    void aClickHandsOverAtOnceAndOnlyOnce()
    {
        QTest::mouseClick(Form1->Image1, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form1->Timer1.isActive());

        // The generator window, once hidden again, is not brought back by a late timer.
        Form2->hide();
        QTest::qWait(2300);
        QVERIFY(!Form2->isVisible());
    }

    // A start slower than the two seconds: the timer runs out while the generator window is
    // still being built. The splash waits for it, then hands over from the event loop.
    void aSlowStartHandsOverOnceTheGeneratorWindowExists()
    {
        cleanup();
        Form1 = new TForm1(failures_, [] { Form2->show(); });
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTest::qWait(2300);  // Form2 is still null here
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form1->Timer1.isActive());

        Form4 = new TForm4(failures_);
        Form2 = new TForm2(*Form4, failures_, [](const std::string&, std::uintptr_t) {});
        Form1->NextWindowReady();
        QVERIFY(!Form2->isVisible());  // not while the caller is still wiring the windows
        QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible(), 1000);
        QVERIFY(!Form1->isVisible());

        // Only once.
        Form2->hide();
        QTest::qWait(2300);
        QVERIFY(!Form2->isVisible());
    }

    // Built in time, the generator window is shown at the two seconds, not at once.
    void aWindowReadyInTimeWaitsForTheTwoSeconds()
    {
        QTest::qWait(500);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->Timer1.isActive());
    }

    void closingTheSplashWhileItShowsEndsTheProgram()
    {
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
        QTimer guard;
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!Form2->isVisible());
    }

private:
    const FailureReporter failures_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TestUnit1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_unit1.moc"
