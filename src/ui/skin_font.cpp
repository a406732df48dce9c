/*
 * Picks the font for text the skinned windows draw themselves, trying Arial, then Liberation Sans,
 * then the generic sans-serif family, and sets the pixel size and weight.
 */
#include "ui/skin_font.h"

#include <QFontDatabase>
#include <QStringList>

QFont arialFont(int pixelSize, bool bold)
{
    QFont font;
    const QStringList families = QFontDatabase::families();
    // The installed families are matched case-insensitively, so any spelling of "arial" on the
    // system counts.
    if (families.contains(QStringLiteral("arial"), Qt::CaseInsensitive)) {
        font.setFamilies({QStringLiteral("Arial")});
    } else if (families.contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive)) {
        // Arial's metric twin: the texts keep the widths their rectangles were made for.
        font.setFamilies({QStringLiteral("Liberation Sans")});
    } else {
        font.setFamilies({QStringLiteral("sans-serif")});
        // The style hint lets font matching fall back to any sans-serif face when no family called
        // "sans-serif" exists.
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
