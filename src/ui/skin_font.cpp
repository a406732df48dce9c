#include "ui/skin_font.h"

#include <QFontDatabase>
#include <QStringList>

QFont ArialFont(int pixelSize, bool bold)
{
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("arial"), Qt::CaseInsensitive)) {
        font.setFamilies({QStringLiteral("Arial")});
    } else {
        font.setFamilies({QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
