#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

// Window backgrounds: opaque pictures, pure green outside the rounded outline.
struct WindowSkin
{
    QSize size;
    int headerHeight;
    QRect pageRect; // where the window shows its page; framed, covered at run time
    int cornerRadius;
};
QImage drawWindowBackground(const WindowSkin& skin);
QImage drawSaveConfirmationBackground(); // 429 x 182, heading and message
QImage drawCaptureInfoBox();             // 111 x 119, heading and two instructions

// Buttons, each in three looks.
enum class ButtonLook
{
    Normal,
    Hover,
    Pressed
};

enum class RoundGlyph
{
    Close,
    Minimize,
    Maximize,
    Restore
};
// Buttons and popup items can be drawn at a `scale` above 1 too, for screens
// of a higher resolution.
QImage drawRoundButton(RoundGlyph glyph, ButtonLook look, qreal scale = 1); // 22 x 22

enum class ToolGlyph
{
    FullScreen,
    More,
    Recharge,
    Hide,
    Refresh
};
QImage drawToolbarButton(ToolGlyph glyph, const QString& label, const QSize& size, ButtonLook look,
                         qreal scale = 1);

QImage drawSelectServerButton(ButtonLook look, qreal scale = 1); // 42 x 19

QImage drawDialogButton(const QString& label, bool primary, ButtonLook look,
                        qreal scale = 1); // 76 x 26

enum class PopupGlyph
{
    HomePage,
    Screenshot,
    CleanCache,
    Settings
};
QImage drawPopupItem(PopupGlyph glyph, const QString& label, const QSize& size, bool highlighted,
                     qreal scale = 1);

// Pieces.
enum class TitlePiece
{
    Left,
    Name,
    Join,
    Fill,
    Right
};
QImage drawTitlePiece(TitlePiece piece, const QSize& size, qreal scale = 1);
QImage drawPopupBackground();       // 82 x 96
QImage drawOverlayTile();           // 1 x 1, black at alpha 230
QImage drawSpinnerFrame(int frame); // 23 x 23, frame 0 to 3
QImage drawProgramIcon(bool uninstall, int size);

// The launcher's emblem: a round gold badge with a K and a kestrel's wing;
// `muted` draws it in greys.
void drawEmblem(QPainter& painter, const QPointF& centre, qreal radius, bool muted);
