#pragma once

#include "xdotool.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

// A picture in which every pixel of a 1280 x 1024 screen differs from its
// neighbours, so that a wrong offset or size of a screenshot shows.
inline QImage knownPicture(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 5 + x / 3) & 0xff,
                           ((x >> 6) * 16 + (y >> 6) * 40) & 0xff);
    }
    return picture;
}

// The player's pointer and keys through the X server (device pixels).
inline QString number(int value)
{
    return QString::number(value);
}

inline void pointerTo(const QPoint& at)
{
    xdotool(
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), number(at.x()), number(at.y())});
}

inline void button(const char* action)
{
    xdotool({QString::fromLatin1(action), QStringLiteral("1")});
}

inline void keys(const QString& keySequence)
{
    xdotool({QStringLiteral("key"), keySequence});
}
