// Painting a just-shown window before the program goes on building.
#include <QElapsedTimer>
#include <QtTest>

#include "PaintNow.h"

namespace {

// Counts the paint events that really arrive, which tells a painted window from one merely shown.
class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

class PaintNowTest : public QObject {
    Q_OBJECT

private slots:
    void shownWindowIsPaintedOnReturn();
    void windowNeverShownIsLeftAtOnce();
};

void PaintNowTest::shownWindowIsPaintedOnReturn()
{
    CountedPaints window;
    window.resize(120, 60);
    window.show();

    // No event loop runs between show and the checks except inside PaintNow, so a counted paint
    // must have happened there.
    PaintNow(window);
    QVERIFY(window.windowHandle()->isExposed());
    QVERIFY(window.paints > 0);
}

void PaintNowTest::windowNeverShownIsLeftAtOnce()
{
    CountedPaints window;
    QElapsedTimer took;
    took.start();
    PaintNow(window);
    // A window never shown gets no expose event, so waiting for one would overrun this limit.
    QVERIFY(took.elapsed() < 250);
    QCOMPARE(window.paints, 0);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(PaintNowTest)
#include "test_paint_now.moc"
