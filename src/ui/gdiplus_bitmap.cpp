/*
 * Fills a picture holder from resources by number.
 */
#include "ui/gdiplus_bitmap.h"

bool CGdiPlusBitmapResource::load(int id, PictureKind kind)
{
    m_bitmap = QImage();
    m_bitmap = loadResourcePicture(kind, id);
    return !m_bitmap.isNull();
}
