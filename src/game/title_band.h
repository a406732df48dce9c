#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class QPainter;

// The 31-pixel strip across the top of the game window: five pictures laid
// left to right and four texts over them (the game's name with the server
// number, the player's user code, "Tasso:" and the balance); the user code's
// tooltip. The game window's buttons sit above it; presses and double
// clicks pass on to the window, which drags and zooms by them.
class TitleBand : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 31;
    // The second piece is always this wide, whatever its picture.
    static constexpr int kNamePieceWidth = 180;
    // Repainted when the server number changes: (120, 7)-(370, 31).
    static constexpr QRect kTitleTextArea{120, 7, 250, 24};
    // Where the user code is drawn and where its tooltip shows: (325, 7)-(435, 25).
    static constexpr QRect kUserCodeArea{325, 7, 110, 18};

    // The five pictures, loaded once: 203, 204, 205, 172 and 206.
    struct Pictures
    {
        QImage left;  // 203, at x = 0
        QImage name;  // 204, repeated over kNamePieceWidth
        QImage join;  // 205
        QImage fill;  // 172, repeated up to the right-hand piece and under it
        QImage right; // 206, flush with the right edge

        // At the screen's `ratio`: high-resolution variants where there are
        // some (`loadPngImageAt`).
        static Pictures load(qreal ratio = 1);
    };

    struct Piece
    {
        const QImage* picture;
        QRect rect; // the picture tiles this rectangle from its left edge
    };

    // Where each piece goes for a band `width` pixels wide, in drawing order.
    static std::array<Piece, 5> layPieces(const Pictures& pictures, int width);

    struct Text
    {
        QString text;
        QRect rect;
        int pixelSize;
        bool bold;
        QColor colour;
    };

    // "%s - %s服" with the game's display name and the server number.
    static QString titleText(const QString& gameName, const QString& serverNumber);

    // The four texts, in drawing order: title, user code, "Tasso:", balance.
    static std::array<Text, 4> layTexts(const QString& title, const QString& userCode,
                                        const QString& balance);

    // The text as the band shows it in its rectangle: whole when its glyphs fit,
    // otherwise cut by character with an ellipsis.
    static QString fittedText(const Text& text);

    // Draws the whole band, `width` pixels wide, at the painter's origin.
    static void paint(QPainter& painter, int width, const Pictures& pictures,
                      const std::array<Text, 4>& texts);

    explicit TitleBand(QWidget* window);

    // Loads the five pictures; the band shows them from then on.
    void loadPictures();
    // The colour the game view shows until its page has loaded: the fill
    // picture's bottom edge, where the band meets the view.
    QColor backdropColour() const;

    void setPlayer(const QString& userCode, const QString& balance);
    // The server number of a game address, when it has one; repaints only
    // the title's rectangle.
    void showServerOf(const QString& gameAddress);

    QString serverNumber() const { return m_serverNumber; }
    QString userCode() const { return m_userCode; }
    QString balance() const { return m_balance; }
    bool isUserCodeTipActive() const { return m_userCodeTipActive; }

signals:
    // The pointer moved over the band.
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Pictures m_pictures;
    QString m_serverNumber;
    QString m_userCode;
    QString m_balance = QStringLiteral("0");
    bool m_userCodeTipActive = false;
};
