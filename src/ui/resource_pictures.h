#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The kinds of picture the executable carries, each in its own resource folder.
enum class PictureKind
{
    Png,    // buttons, pieces, frames: PNG with alpha, ":/png/<n>.png"
    Bitmap, // window backgrounds: 24-bit BMP, ":/bmp/<n>.bmp"
    Icon,   // program icons: PNG, ":/icon/<n>.png"
};

// Where the picture of that kind and number lives among the resources.
QString resourcePicturePath(PictureKind kind, int id);

// The one way from a resource number to a picture: the decoded file, PNG
// pictures with premultiplied alpha, bitmaps without alpha and with their
// pixel values untouched (the colour key depends on exact pure green). A null
// image when no picture of that kind carries the number or it cannot be
// decoded; whoever would draw it then draws nothing.
QImage loadResourcePicture(PictureKind kind, int id);

// A PNG picture by number, or a null image.
QImage loadPngImage(int id);

// A PNG picture by number for a screen of `ratio` device pixels per scaled
// pixel, carrying that ratio: at 200 % and above its high-resolution variant
// (":/png/<n>@2x.png", drawn at twice the size) where the executable has one,
// otherwise the picture with its pixels repeated (`sharpAtRatio`). The
// picture itself at a ratio of 1; a null image when there is none.
QImage loadPngImageAt(int id, qreal ratio);

// A window background bitmap by number, or a null image.
QImage loadBitmapResource(int id);

// A program icon by number; an empty icon when there is none.
QIcon loadIconResource(int id);

// `picture` for a screen of `ratio` device pixels per scaled pixel: each
// pixel repeated to the device's resolution (no blending, so nothing blurs
// and a colour-key edge stays where the window's mask is), with the ratio
// set so that it is drawn one for one at the picture's own scaled size. The
// picture itself at a ratio not above its own.
QImage sharpAtRatio(const QImage& picture, qreal ratio);
