#pragma once

#include "ui/resource_pictures.h"

#include <QImage>

// Holds one picture; empty until something is put into it.
class CGdiPlusBitmap
{
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap() = default;
    CGdiPlusBitmap(const CGdiPlusBitmap&) = default;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = default;

    const QImage& bitmap() const { return m_bitmap; }
    bool IsEmpty() const { return m_bitmap.isNull(); }
    int width() const { return m_bitmap.width(); }
    int height() const { return m_bitmap.height(); }

protected:
    QImage m_bitmap;
};

// A picture holder filled from the executable's resources by number.
class CGdiPlusBitmapResource : public CGdiPlusBitmap
{
public:
    CGdiPlusBitmapResource() = default;

    // Drops whatever the holder had, then loads resource `id` of `kind`.
    // Returns false and leaves the holder empty when there is no such
    // picture or it cannot be decoded.
    bool load(int id, PictureKind kind = PictureKind::Png);
};
