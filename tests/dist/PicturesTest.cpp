// The pictures as the window program gets them: compiled-in resources that Qt's image
// plugins decode, at the sizes the windows are laid out for, and the small icon in a form
// a 16-colour .ico can hold.
#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtTest>

#include "Pictures.h"

namespace {

const QString SourceDir = QStringLiteral(QUORVEX_PICTURES_DIR);

QImage Read(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        qWarning("%s: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Largest difference of one colour channel between two pixels.
int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// True when every column of the area holds one colour from top to bottom, give or take the
// JPEG's noise: the backgrounds only change from left to right, so text or a drawing in the
// area shows up as a column that changes.
bool PlainColumns(const QImage& image, const QRect& area)
{
    constexpr int Noise = 10;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (Distance(image.pixel(x, y), image.pixel(x, area.top())) > Noise) {
                qWarning("pixel %d, %d stands out", x, y);
                return false;
            }
    return true;
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAtItsSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("banner") << QStringLiteral(":/pictures/banner.jpg") << QSize(545, 33);
        QTest::newRow("splash") << QStringLiteral(":/pictures/splash.jpg") << QSize(362, 157);
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("icon %d", size)
                << QStringLiteral(":/pictures/icon-%1.png").arg(size) << QSize(size, size);
    }

    void loadsAtItsSize()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image = Read(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
    }

    void iconsHaveTransparentCorners_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    // The sign is a diamond: the corners of its square are background.
    void iconsHaveTransparentCorners()
    {
        QFETCH(int, size);
        const QImage image = Read(QStringLiteral(":/pictures/icon-%1.png").arg(size));
        QVERIFY(!image.isNull());
        const int last = size - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }

    void applicationIconOffersEverySize()
    {
        const QIcon icon = quorvex::ApplicationIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        // The 32-pixel picture is the one drawn for that size, not another one scaled.
        QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 Read(QStringLiteral(":/pictures/icon-32.png")));
    }

    // What the window cuts off the pictures carries background only.
    void contentClearOfCutEdges()
    {
        // As the windows read them: each with the reader of its own format.
        const QImage banner = quorvex::BannerPicture().toImage();
        QVERIFY(!banner.isNull());
        // 537 of 545 columns shown; the yellow rule along the bottom may run on.
        QVERIFY(PlainColumns(banner, QRect(QPoint(537, 0), QPoint(544, 30))));

        QCOMPARE(banner.size(), QSize(545, 33));
        const QImage splash = quorvex::SplashPicture().toImage();
        QCOMPARE(splash.size(), QSize(362, 157));
        // 361 x 153 of 362 x 157 shown.
        QVERIFY(PlainColumns(splash, QRect(QPoint(361, 0), QPoint(361, 156))));
        QVERIFY(PlainColumns(splash, QRect(QPoint(0, 150), QPoint(361, 156))));
    }

    // A 4-bit icon has 16 palette entries and a mask that shows or hides a pixel, nothing
    // in between.
    void smallIconFitsSixteenColours()
    {
        const QImage image = Read(QStringLiteral(":/pictures/icon-32.png"));
        QVERIFY(!image.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255,
                         qPrintable(QStringLiteral("pixel %1, %2 is partly transparent").arg(x).arg(y)));
                if (qAlpha(pixel) == 255)
                    colours.insert(pixel);
            }
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }

    void icoIsTheSmallIconInFourBits()
    {
        QFile file(SourceDir + QStringLiteral("/quorvex.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 22 + 40);
        const auto byte = [&](int at) { return static_cast<unsigned char>(bytes[at]); };
        const auto word = [&](int at) { return byte(at) | byte(at + 1) << 8; };
        QCOMPARE(word(2), 1);   // an icon, not a cursor
        QCOMPARE(word(4), 1);   // holding one picture
        QCOMPARE(byte(6), 32);  // width
        QCOMPARE(byte(7), 32);  // height
        QCOMPARE(byte(8), 16);  // palette entries
        QCOMPARE(word(12), 4);  // bits per pixel, in the directory
        QCOMPARE(word(22 + 14), 4);  // and in the bitmap's own header

        const QImage ico = Read(file.fileName());
        const QImage png = Read(QStringLiteral(":/pictures/icon-32.png"));
        QVERIFY(!ico.isNull());
        QCOMPARE(ico.size(), png.size());
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const QRgb expected = png.pixel(x, y);
                const QRgb actual = ico.pixel(x, y);
                QCOMPARE(qAlpha(actual), qAlpha(expected));
                if (qAlpha(expected) != 0)
                    QCOMPARE(actual, expected);
            }
    }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
