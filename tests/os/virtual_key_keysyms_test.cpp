/*
 * Checks the mapping from the hotkey table's virtual-key codes to X keysyms: every named key gets
 * a nonzero symbol that no other key shares, a sample of letter, digit, function, keypad and
 * punctuation keys maps to the expected symbols, and codes 0 and 255 map to 0.
 */
#include "os/virtual_key_keysyms.h"
#include "settings/hotkey_text_codec.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <set>

TEST(VirtualKeyKeysyms, EveryKeyOfTheHotkeyTableHasItsOwnSymbol)
{
    const HotkeyTextCodec map;
    std::set<std::uint32_t> seen;
    for (const auto& [name, code] : map.names()) {
        const std::uint32_t keysym = keysymForVirtualKey(code);
        EXPECT_NE(keysym, 0u) << name.toStdString();
        EXPECT_TRUE(seen.insert(keysym).second) << name.toStdString() << " shares a symbol";
    }
    const std::pair<std::uint32_t, std::uint32_t> spot[] = {
        {'A', XK_a},   {'Z', XK_z},     {'0', XK_0},         {121, XK_F10},        {122, XK_F11},
        {96, XK_KP_0}, {187, XK_equal}, {220, XK_backslash}, {110, XK_KP_Decimal}, {33, XK_Prior},
    };
    for (const auto& [vk, keysym] : spot)
        EXPECT_EQ(keysymForVirtualKey(vk), keysym) << vk;
    EXPECT_EQ(keysymForVirtualKey(0), 0u);
    EXPECT_EQ(keysymForVirtualKey(255), 0u);
}
