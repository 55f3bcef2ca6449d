// The splash and the banner on a screen with more device pixels than logical ones (run with
// QT_SCALE_FACTOR set): what the windows paint there is the artwork drawn for that density,
// in the same logical place, not the one-to-one picture blown up.
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <cmath>

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

namespace {

const FailureReporter kFailures;

QImage Artwork(const QString& name)
{
    QImageReader reader(QStringLiteral(":/pictures/") + name);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// What the window paints in a widget's area, in device pixels.
QImage Painted(QWidget& window, const QWidget& widget)
{
    const qreal ratio = window.devicePixelRatio();
    const QRect logical(widget.mapTo(&window, QPoint()), widget.size());
    // Only the device pixels wholly inside the area, where the scale puts its edges between
    // two.
    const QPoint topLeft(std::ceil(logical.left() * ratio), std::ceil(logical.top() * ratio));
    const QPoint end(std::floor((logical.left() + logical.width()) * ratio),
                     std::floor((logical.top() + logical.height()) * ratio));
    const QRect device(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    const QImage whole = window.grab().toImage();
    if (!qFuzzyCompare(whole.devicePixelRatio(), ratio))
        return {};
    return whole.copy(device).convertToFormat(QImage::Format_RGB32);
}

// How sharp a picture is: the mean square of the differences between neighbouring pixels
// (the gradient's energy), channel by channel. Scaling a picture up spreads each edge over
// more pixels, with smaller steps, and lowers it.
double Sharpness(const QImage& image)
{
    double sum = 0;
    qint64 count = 0;
    const auto square = [](int a, int b) { return double(a - b) * (a - b); };
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QRgb here = image.pixel(x, y);
            for (const QRgb next : {image.pixel(x + 1, y), image.pixel(x, y + 1)}) {
                sum += square(qRed(here), qRed(next)) + square(qGreen(here), qGreen(next)) +
                       square(qBlue(here), qBlue(next));
                ++count;
            }
        }
    return count ? sum / count : 0;
}

// The one-to-one picture as a program without high-density artwork shows it: scaled by Qt
// to the screen's density, smoothly.
QImage Scaled(const QImage& picture, QSize size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

class TestHighDensity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ratio_ = QGuiApplication::primaryScreen()->devicePixelRatio();
        QVERIFY2(ratio_ > 1, "run with QT_SCALE_FACTOR above 1");
        Form4_ = std::make_unique<TForm4>(kFailures);
        Form2_ = std::make_unique<TForm2>(*Form4_, kFailures, [](const std::string&, std::uintptr_t) {});
        Form1_ = std::make_unique<TForm1>(kFailures, [] {});
        Form1_->Timer1.stop();
        Form1_->show();
        Form2_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1_.get()));
        QVERIFY(QTest::qWaitForWindowExposed(Form2_.get()));
    }

    void cleanupTestCase()
    {
        Form2_.reset();
        Form4_.reset();
        Form1_.reset();
    }

    void samePlacesInLogicalPixels()
    {
        QCOMPARE(Form1_->size(), QSize(362, 154));
        QCOMPARE(Form1_->Image1->geometry(), QRect(1, 1, 361, 153));
        QCOMPARE(Form2_->Image1->geometry(), QRect(0, 0, 537, 33));
        QCOMPARE(Form1_->Image1->pixmap().deviceIndependentSize().toSize(), QSize(362, 157));
        QCOMPARE(Form2_->Image1->pixmap().deviceIndependentSize().toSize(), QSize(545, 33));
    }

    void picturesPaintedSharp_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("picture");
        QTest::newRow("splash") << QStringLiteral("Form1") << QStringLiteral("splash");
        QTest::newRow("banner") << QStringLiteral("Form2") << QStringLiteral("banner");
    }

    // At twice the density the painted pixels are the twice-as-large artwork, pixel for
    // pixel, cut where the one-to-one picture is cut. At other densities they are sharper
    // than the one-to-one picture scaled up.
    void picturesPaintedSharp()
    {
        QFETCH(QString, form);
        QFETCH(QString, picture);
        QWidget& window = form == QLatin1String("Form1") ? static_cast<QWidget&>(*Form1_) : *Form2_;
        const QLabel& label = form == QLatin1String("Form1") ? *Form1_->Image1 : *Form2_->Image1;
        const QImage painted = Painted(window, label);
        QVERIFY(!painted.isNull());

        if (qFuzzyCompare(ratio_, 2.0)) {
            const QImage artwork = Artwork(picture + QStringLiteral("@2x.jpg"));
            QVERIFY(!artwork.isNull());
            QCOMPARE(painted, artwork.copy(QRect(QPoint(), painted.size())));
        }

        const QImage blownUp = Scaled(Artwork(picture + QStringLiteral(".jpg")), label.pixmap().size())
                                   .copy(QRect(QPoint(), painted.size()));
        const double sharp = Sharpness(painted);
        const double soft = Sharpness(blownUp);
        qInfo("%s at %.2f: painted %.2f, one-to-one scaled %.2f", qPrintable(picture), ratio_, sharp, soft);
        QVERIFY2(sharp > soft * 1.3, qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(soft)));
    }

private:
    qreal ratio_ = 1;
    std::unique_ptr<TForm1> Form1_;
    std::unique_ptr<TForm2> Form2_;
    std::unique_ptr<TForm4> Form4_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TestHighDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_density.moc"
