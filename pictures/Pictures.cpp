#include "Pictures.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>

namespace quorvex {

namespace {

// Reads a picture with the reader of its own format: left to guess, Qt loads every
// image-format plugin it has and asks each in turn, which costs start-up memory. A name
// ending in @2x gives the picture a device pixel ratio of 2.
QPixmap Read(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The picture drawn for the screen's device pixel ratio: Qt's own choice among the @Nx
// variants beside it, as QIcon makes it. Between the drawn ratios (1.5, say) the next larger
// picture is scaled to the screen's ratio here, once and smoothly; left at its own ratio,
// it would be scaled pixel by pixel at every paint.
QPixmap ReadFor(const QString& path, const char* format, qreal devicePixelRatio)
{
    qreal drawnFor = 1;
    QPixmap picture = Read(qt_findAtNxFile(path, devicePixelRatio, &drawnFor), format);
    if (qFuzzyCompare(drawnFor, devicePixelRatio) || picture.isNull())
        return picture;
    const QSizeF size = picture.deviceIndependentSize() * devicePixelRatio;
    QPixmap scaled = picture.scaled(size.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

}  // namespace

QPixmap BannerPicture(qreal devicePixelRatio)
{
    return ReadFor(QStringLiteral(":/pictures/banner.jpg"), "jpeg", devicePixelRatio);
}

QPixmap SplashPicture(qreal devicePixelRatio)
{
    return ReadFor(QStringLiteral(":/pictures/splash.jpg"), "jpeg", devicePixelRatio);
}

QIcon ApplicationIcon()
{
    // Every size pictures.qrc compiles in, so that what the program carries is what it offers.
    QIcon icon;
    const QString folder = QStringLiteral(":/pictures/");
    for (const QString& name : QDir(folder).entryList({QStringLiteral("icon-*.png")}, QDir::Files))
        icon.addPixmap(Read(folder + name, "png"));
    return icon;
}

}  // namespace quorvex
