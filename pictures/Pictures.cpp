#include "Pictures.h"

#include <QImageReader>

namespace quorvex {

namespace {

// Reads a picture with the reader of its own format: left to guess, Qt loads every
// image-format plugin it has and asks each in turn, which costs start-up memory.
QPixmap Read(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QPixmap BannerPicture() { return Read(QStringLiteral(":/pictures/banner.jpg"), "jpeg"); }
QPixmap SplashPicture() { return Read(QStringLiteral(":/pictures/splash.jpg"), "jpeg"); }

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(Read(QStringLiteral(":/pictures/icon-%1.png").arg(size), "png"));
    return icon;
}

}  // namespace quorvex
