#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

// The 31-pixel strip across the top of the game window: five pictures laid
// left to right and four texts over them.
namespace TitleBand {

inline constexpr int kHeight = 31;
// The second piece is always this wide, whatever its picture.
inline constexpr int kNamePieceWidth = 180;
// Repainted when the server number changes: (120, 7)-(370, 31).
inline constexpr QRect kTitleTextArea{120, 7, 250, 24};
// Where the user code is drawn and where its tooltip shows: (325, 7)-(435, 25).
inline constexpr QRect kUserCodeArea{325, 7, 110, 18};

// The five pictures, loaded once: 203, 204, 205, 172 and 206.
struct Pictures
{
    QImage left;  // 203, at x = 0
    QImage name;  // 204, repeated over kNamePieceWidth
    QImage join;  // 205
    QImage fill;  // 172, repeated up to the right-hand piece and under it
    QImage right; // 206, flush with the right edge

    static Pictures load();
};

struct Piece
{
    const QImage* picture;
    QRect rect; // the picture tiles this rectangle from its left edge
};

// Where each piece goes for a band `width` pixels wide, in drawing order.
std::array<Piece, 5> layPieces(const Pictures& pictures, int width);

struct Text
{
    QString text;
    QRect rect;
    int pixelSize;
    bool bold;
    QColor colour;
};

// "%s - %s服" with the game's display name and the server number.
QString titleText(const QString& gameName, const QString& serverNumber);

// The four texts, in drawing order: title, user code, "Tasso:", balance.
std::array<Text, 4> layTexts(const QString& title, const QString& userCode, const QString& balance);

// The text as the band shows it in its rectangle: whole when its glyphs fit,
// otherwise cut by character with an ellipsis.
QString fittedText(const Text& text);

// Draws the whole band, `width` pixels wide, at the painter's origin.
void paint(QPainter& painter, int width, const Pictures& pictures,
           const std::array<Text, 4>& texts);

} // namespace TitleBand
