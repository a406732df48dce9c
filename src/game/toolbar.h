#pragma once

#include <QObject>

#include <map>

class GameCommands;
class ImageButton;
class QWidget;

// The ten image buttons of the title band. Each one triggers its command's
// action; the toolbar places them for the window's width and shows or hides
// them as the layouts need.
class Toolbar : public QObject
{
    Q_OBJECT
public:
    Toolbar(QWidget* window, const GameCommands& commands);

    // Loads the three pictures and the tooltip of every button.
    void loadPictures();
    // Places the buttons for a client area `clientWidth` wide.
    void layOut(int clientWidth);
    // Shows or hides all buttons, in their show order.
    void showAll(bool show);
    // Shows the maximize button (and hides restore), or the other way round.
    void showMaximizeButton(bool maximize);
    // Keeps the buttons above the game view.
    void raise();

    ImageButton* button(int command) const;

private:
    std::map<int, ImageButton*> m_buttons;
};
