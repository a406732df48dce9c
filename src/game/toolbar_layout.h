#pragma once

#include <QRect>
#include <QString>

#include <array>

// One image button of the title band: its command, its three pictures
// (normal, hover, pressed), its tooltip and where it sits for a client
// width W: x = W + xFromRight, or x = fixedX when it does not follow the
// right edge.
struct ToolbarButtonSpec
{
    int command;
    int normalPicture;
    int hoverPicture;
    int pressedPicture;
    const char16_t* toolTip; // null for none
    bool followsRightEdge;
    int x; // offset from W when followsRightEdge, else the x itself
    int y;
    int width;
    int height;
};

inline constexpr int kToolbarButtonCount = 10;

// The ten buttons in the order layoutToolbar moves them: 1001, 1010, 1004,
// 1005, 1006, 1014, 1015, 1007, 1020, 1009.
const std::array<ToolbarButtonSpec, kToolbarButtonCount>& toolbarButtons();

// The order showAllButtons shows or hides them: 1001, 1010, 1004, 1005, 1009,
// 1015, 1007, 1006, 1014, 1020.
const std::array<int, kToolbarButtonCount>& toolbarShowOrder();

// The button's rectangle in client coordinates for client width `clientWidth`.
QRect toolbarButtonRect(const ToolbarButtonSpec& button, int clientWidth);

// The place of the more-functions popup under the more button (screen
// coordinates): centred 53 pixels left of the button's middle, 3 pixels up
// into it, 82 x 96.
QRect morePopupGeometry(const QRect& moreButton);

// The spec of the button with `command`, or null.
const ToolbarButtonSpec* findToolbarButton(int command);
