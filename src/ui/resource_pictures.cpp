#include "ui/resource_pictures.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

QString resourcePicturePath(PictureKind kind, int id)
{
    switch (kind) {
    case PictureKind::Png:
        return QStringLiteral(":/png/%1.png").arg(id);
    case PictureKind::Bitmap:
        return QStringLiteral(":/bmp/%1.bmp").arg(id);
    case PictureKind::Icon:
        return QStringLiteral(":/icon/%1.png").arg(id);
    }
    return {};
}

QImage loadResourcePicture(PictureKind kind, int id)
{
    const QString path = resourcePicturePath(kind, id);
    if (!QFile::exists(path))
        return {};
    // The format is fixed by the kind, so a file of the wrong kind under a
    // number is refused rather than guessed at.
    QImageReader reader(path, kind == PictureKind::Bitmap ? "BMP" : "PNG");
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (kind == PictureKind::Bitmap)
        return image.convertToFormat(QImage::Format_RGB32);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage loadPngImage(int id)
{
    return loadResourcePicture(PictureKind::Png, id);
}

QImage loadPngImageAt(int id, qreal ratio)
{
    const QImage picture = loadPngImage(id);
    constexpr int kHighResolution = 2;
    if (picture.isNull() || ratio < kHighResolution)
        return sharpAtRatio(picture, ratio);
    QImageReader reader(QStringLiteral(":/png/%1@%2x.png").arg(id).arg(kHighResolution), "PNG");
    reader.setAutoTransform(false);
    QImage high = reader.read();
    // A variant of any other size is not the picture's: the places and sizes
    // the windows use are the picture's own.
    if (high.size() != picture.size() * kHighResolution)
        return sharpAtRatio(picture, ratio);
    high = high.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    high.setDevicePixelRatio(kHighResolution);
    return sharpAtRatio(high, ratio);
}

QImage loadBitmapResource(int id)
{
    return loadResourcePicture(PictureKind::Bitmap, id);
}

QIcon loadIconResource(int id)
{
    const QImage image = loadResourcePicture(PictureKind::Icon, id);
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image));
}

QImage sharpAtRatio(const QImage& picture, qreal ratio)
{
    if (picture.isNull() || ratio <= picture.devicePixelRatio())
        return picture;
    const QSizeF own = picture.deviceIndependentSize();
    const QSize device(qRound(own.width() * ratio), qRound(own.height() * ratio));
    QImage sharp = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The exact ratio of the rounded size: tiles then repeat at the picture's own size.
    sharp.setDevicePixelRatio(device.width() / own.width());
    return sharp;
}
