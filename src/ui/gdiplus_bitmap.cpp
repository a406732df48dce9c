#include "ui/gdiplus_bitmap.h"

bool CGdiPlusBitmapResource::Load(int id, PictureKind kind)
{
    m_bitmap = QImage();
    m_bitmap = LoadResourcePicture(kind, id);
    return !m_bitmap.isNull();
}
