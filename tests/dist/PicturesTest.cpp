// The pictures as the window program gets them: compiled-in resources that Qt's image
// plugins decode, at the sizes the windows are laid out for, and the small icon in a form
// a 16-colour .ico can hold.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include "Pictures.h"

namespace {

const QString SourceDir = QStringLiteral(QUORVEX_PICTURES_DIR);

// The sizes of the hicolor icon theme.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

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
        QTest::newRow("banner@2x") << QStringLiteral(":/pictures/banner@2x.jpg") << QSize(1090, 66);
        QTest::newRow("splash@2x") << QStringLiteral(":/pictures/splash@2x.jpg") << QSize(724, 314);
        for (int size : IconSizes)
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
        for (int size : IconSizes)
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
        // Every size the program carries, and each the one drawn for it.
        QList<QSize> sizes;
        for (int size : IconSizes)
            sizes << QSize(size, size);
        QList<QSize> offered = icon.availableSizes();
        std::sort(offered.begin(), offered.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(offered, sizes);
        QCOMPARE(QDir(QStringLiteral(":/pictures")).entryList({QStringLiteral("icon-*.png")}).size(), sizes.size());
        QCOMPARE(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                 Read(QStringLiteral(":/pictures/icon-16.png")));
        // The 32-pixel picture is the one drawn for that size, not another one scaled.
        QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 Read(QStringLiteral(":/pictures/icon-32.png")));
    }

    // What the window cuts off the pictures carries background only, at every density.
    void contentClearOfCutEdges_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
    }

    void contentClearOfCutEdges()
    {
        QFETCH(int, ratio);
        const auto r = [ratio](int x) { return x * ratio; };
        const auto area = [ratio](QPoint topLeft, QPoint bottomRight) {
            return QRect(topLeft * ratio, (bottomRight + QPoint(1, 1)) * ratio - QPoint(1, 1));
        };
        // As the windows read them: each with the reader of its own format.
        const QImage banner = quorvex::BannerPicture(ratio).toImage();
        QVERIFY(!banner.isNull());
        QCOMPARE(banner.devicePixelRatio(), ratio);
        // 537 of 545 columns shown; the yellow rule along the bottom may run on.
        QVERIFY(PlainColumns(banner, area(QPoint(537, 0), QPoint(544, 30))));

        QCOMPARE(banner.size(), QSize(r(545), r(33)));
        const QImage splash = quorvex::SplashPicture(ratio).toImage();
        QCOMPARE(splash.size(), QSize(r(362), r(157)));
        // 361 x 153 of 362 x 157 shown.
        QVERIFY(PlainColumns(splash, area(QPoint(361, 0), QPoint(361, 156))));
        QVERIFY(PlainColumns(splash, area(QPoint(0, 150), QPoint(361, 156))));
    }

    // The pictures for high-density screens are the same drawing as the one-to-one
    // pictures, with more detail. Both reduced to a quarter of the one-to-one size, where
    // the hinting of small text no longer shows but a place two pixels off still does, the
    // two hardly differ.
    void highDensityPicturesShowTheSameDrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<bool>("same");
        for (const QString& name : {QStringLiteral("banner"), QStringLiteral("splash")}) {
            QTest::addRow("%s", qPrintable(name)) << name << QPoint() << true;
            // The measure itself: the drawing two pixels (four of its own) to the right or down
            // is told apart.
            QTest::addRow("%s moved right", qPrintable(name)) << name << QPoint(4, 0) << false;
            QTest::addRow("%s moved down", qPrintable(name)) << name << QPoint(0, 4) << false;
        }
    }

    void highDensityPicturesShowTheSameDrawing()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, moved);
        QFETCH(bool, same);
        const QImage single = Read(QStringLiteral(":/pictures/%1.jpg").arg(name));
        QImage dense = Read(QStringLiteral(":/pictures/%1@2x.jpg").arg(name));
        if (!moved.isNull()) {
            QImage shifted = dense.copy();
            QPainter(&shifted).drawImage(moved, dense);
            dense = shifted;
        }
        const QSize quarter = single.size() / 4;
        const QImage a = single.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b = dense.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        const double mean = sum / (3.0 * a.width() * a.height());
        qInfo("%s, moved by %d, %d: mean difference %.2f", qPrintable(name), moved.x(), moved.y(), mean);
        QCOMPARE(mean < 3.5, same);
    }

    // Between the drawn densities the larger picture is reduced to the screen's, smoothly,
    // so that the window paints it one to one.
    void picturesBetweenDensities()
    {
        const QPixmap banner = quorvex::BannerPicture(1.5);
        QCOMPARE(banner.devicePixelRatio(), 1.5);
        QCOMPARE(banner.size(), QSize(818, 50));
        const QPixmap splash = quorvex::SplashPicture(1.5);
        QCOMPARE(splash.devicePixelRatio(), 1.5);
        QCOMPARE(splash.size(), QSize(543, 236));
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

    // The caption bars' 16-colour 32 x 32 image comes first, and stays as it was drawn; the
    // other sizes, 16 pixels for the small views and the larger ones, are the icon's PNG files
    // as they are.
    void icoHoldsTheSmallIconInFourBitsAndTheOtherSizes()
    {
        QFile file(SourceDir + QStringLiteral("/quorvex.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto byte = [&](int at) { return static_cast<unsigned char>(bytes[at]); };
        const auto word = [&](int at) { return byte(at) | byte(at + 1) << 8; };
        const auto dword = [&](int at) { return word(at) | word(at + 2) << 16; };
        const int pngSizes[] = {16, 48, 64, 256};
        const int count = 1 + static_cast<int>(std::size(pngSizes));
        QVERIFY(bytes.size() > 6 + count * 16);
        QCOMPARE(word(2), 1);  // an icon, not a cursor
        QCOMPARE(word(4), count);
        const auto entry = [](int index) { return 6 + 16 * index; };
        const auto image = [&](int index) { return bytes.mid(dword(entry(index) + 12), dword(entry(index) + 8)); };
        for (int index = 0; index < count; ++index)
            QVERIFY(dword(entry(index) + 12) + dword(entry(index) + 8) <= bytes.size());

        QCOMPARE(byte(entry(0)), 32);      // width
        QCOMPARE(byte(entry(0) + 1), 32);  // height
        QCOMPARE(byte(entry(0) + 2), 16);  // palette entries
        QCOMPARE(word(entry(0) + 6), 4);   // bits per pixel, in the directory
        const QByteArray bitmap = image(0);
        QCOMPARE(bitmap.size(), 40 + 64 + 512 + 128);
        QCOMPARE(static_cast<int>(bitmap[14]), 4);  // and in the bitmap's own header

        for (int index = 1; index < count; ++index) {
            const int size = pngSizes[index - 1];
            QCOMPARE(byte(entry(index)), size % 256);  // 256 is written as 0
            QCOMPARE(byte(entry(index) + 1), size % 256);
            QCOMPARE(word(entry(index) + 6), 32);
            QFile png(SourceDir + QStringLiteral("/icon-%1.png").arg(size));
            QVERIFY(png.open(QIODevice::ReadOnly));
            QVERIFY2(image(index) == png.readAll(), qPrintable(png.fileName()));
        }

        // The 32 x 32 image as Qt's reader decodes the first picture of the file.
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
