/*
 * Holds the fixed table of title-band buttons and the order they are shown in, and turns a spec
 * into a rectangle for a client width. Right-edge buttons store a negative offset from the width;
 * the select-server button has a fixed x.
 */
#include "game/toolbar_layout.h"

#include "game/command_ids.h"
#include "ui/resource_ids.h"

namespace {

// For a 1000-pixel client area the close button lands at (969, 4, 22, 22) and refresh at (620, 0,
// 59, 31); maximize and restore both use -57, one slot for two buttons.
constexpr std::array<ToolbarButtonSpec, kToolbarButtonCount> kButtons{{
    {IDC_BTN_CLOSE, IDP_CLOSE, IDP_CLOSE_HOVER, IDP_CLOSE_PRESSED, nullptr, true, -31, 4, 22, 22},
    {IDC_BTN_MAXIMIZE, IDP_MAXIMIZE, IDP_MAXIMIZE_HOVER, IDP_MAXIMIZE_PRESSED, nullptr, true, -57,
     4, 22, 22},
    {IDC_BTN_RESTORE, IDP_RESTORE, IDP_RESTORE_HOVER, IDP_RESTORE_PRESSED, nullptr, true, -57, 4,
     22, 22},
    {IDC_BTN_MINIMIZE, IDP_MINIMIZE, IDP_MINIMIZE_HOVER, IDP_MINIMIZE_PRESSED, nullptr, true, -83,
     4, 22, 22},
    {IDC_BTN_FULL_SCREEN, IDP_FULL_SCREEN, IDP_FULL_SCREEN_HOVER, IDP_FULL_SCREEN_PRESSED,
     u"全屏/取消全屏（快捷键F11）", true, -148, 0, 60, 31},
    {IDC_BTN_MORE, IDP_MORE, IDP_MORE_HOVER, IDP_MORE_PRESSED, u"更多功能", true, -206, 0, 58, 31},
    {IDC_BTN_CHARGE, IDP_RECHARGE, IDP_RECHARGE_HOVER, IDP_RECHARGE_PRESSED, u"在线充值", true,
     -264, 0, 58, 31},
    {IDC_BTN_HIDE_GAME, IDP_HIDE_GAME, IDP_HIDE_GAME_HOVER, IDP_HIDE_GAME_PRESSED,
     u"隐藏/显示游戏（快捷键F10）", true, -322, 0, 58, 31},
    {IDC_BTN_REFRESH, IDP_REFRESH, IDP_REFRESH_HOVER, IDP_REFRESH_PRESSED, u"刷新游戏", true, -380,
     0, 59, 31},
    {IDC_BTN_SELECT_SERVER, IDP_SELECT_SERVER, IDP_SELECT_SERVER_HOVER, IDP_SELECT_SERVER_PRESSED,
     u"选择新的服务器", false, 250, 5, 42, 19},
}};

// Differs from the table's order; showAll follows this one.
constexpr std::array<int, kToolbarButtonCount> kShowOrder{
    IDC_BTN_CLOSE,  IDC_BTN_MAXIMIZE,  IDC_BTN_RESTORE,     IDC_BTN_MINIMIZE, IDC_BTN_SELECT_SERVER,
    IDC_BTN_CHARGE, IDC_BTN_HIDE_GAME, IDC_BTN_FULL_SCREEN, IDC_BTN_MORE,     IDC_BTN_REFRESH,
};

} // namespace

const std::array<ToolbarButtonSpec, kToolbarButtonCount>& toolbarButtons()
{
    return kButtons;
}

const std::array<int, kToolbarButtonCount>& toolbarShowOrder()
{
    return kShowOrder;
}

QRect toolbarButtonRect(const ToolbarButtonSpec& button, int clientWidth)
{
    // Only x depends on the width; y and size are fixed.
    const int x = button.followsRightEdge ? clientWidth + button.x : button.x;
    return QRect(x, button.y, button.width, button.height);
}

const ToolbarButtonSpec* findToolbarButton(int command)
{
    // First match wins; the pointer is into the static table, so it stays valid for the whole
    // program.
    for (const ToolbarButtonSpec& button : kButtons)
        if (button.command == command)
            return &button;
    return nullptr;
}

QRect morePopupGeometry(const QRect& moreButton)
{
    // The halved width rounds down. For a more button at (794, 0, 58, 31): left 794 + 29 - 53 =
    // 770, top 0 + 31 - 3 = 28, giving (770, 28, 82, 96).
    return QRect(moreButton.left() + moreButton.width() / 2 - 53,
                 moreButton.top() + moreButton.height() - 3, 82, 96);
}
