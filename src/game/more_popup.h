#pragma once

#include <QWidget>

class GameCommands;
class ImageButton;

// The small window of four picture buttons that drops down under the title
// band's more button: official site, screenshot, clean cache, settings. It
// does no work itself: each button triggers its command's action. It
// hides itself when it loses the focus or on Ctrl, Alt or Escape; the game
// window hides it from its own routines.
class MorePopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize{82, 96};

    MorePopup(QWidget* gameWindow, const GameCommands& commands);

    // Placed at `geometry` (screen coordinates, never moved back inside the
    // screen), shown and given the focus.
    void popUp(const QRect& geometry);

    ImageButton* button(int command) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
