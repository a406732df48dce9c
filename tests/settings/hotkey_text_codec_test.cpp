/*
 * Tests HotkeyTextCodec, which turns "Mod+...+Key" texts into a modifier bit mask and a key code.
 * They also check that its name table maps codes to names and names to codes one to one.
 */
#include "settings/hotkey_text_codec.h"

#include <gtest/gtest.h>

TEST(KeyNameMap, ParsesHotkeyTexts)
{
    // The rows give the modifier bits Alt 1, Ctrl 2, Shift 4, so "Ctrl+Shift+A" is 6 and 65. Names
    // are case- and space-sensitive. A repeated modifier counts once, and "Win" adds no bit. Only
    // the last part is the key, so "A+Ctrl" is 0 and 17. A trailing "+", or a key name such as
    // "AB" that is not in the table, gives key 0.
    const std::tuple<const char*, std::uint32_t, std::uint32_t> cases[] = {
        {"Ctrl+Shift+A", 6, 65},
        {"F10", 0, 121},
        {"F11", 0, 122},
        {"Alt+F5", 1, 116},
        {"Shift+Ctrl+A", 6, 65},
        {"Ctrl+Ctrl+A", 2, 65},
        {"ctrl+a", 0, 0},
        {"Ctrl + A", 0, 0},
        {"Win+A", 0, 65},
        {"Ctrl+Shift+", 6, 0},
        {"", 0, 0},
        {"Ctrl", 0, 17},
        {"0", 0, 48},
        {"A+Ctrl", 0, 17},
        {"Ctrl++", 2, 0},
        {"Ctrl+Num+", 2, 0},
        {"+", 0, 0},
        {"Num+", 0, 0},
        {"Ctrl+Alt+Shift+\\", 7, 220},
        {"Alt+NumDel", 1, 110},
        {"Shift+Num9", 4, 105},
        {"++A", 0, 65},
        {"Ctrl+Shift+AB", 6, 0},
    };
    const HotkeyTextCodec map;
    for (const auto& [text, modifiers, key] : cases) {
        // Both outputs start at 99, so every row, failing ones too, proves that parseHotkey writes
        // both.
        std::uint32_t m = 99, k = 99;
        map.parseHotkey(QString::fromLatin1(text), m, k);
        EXPECT_EQ(m, modifiers) << text;
        EXPECT_EQ(k, key) << text;
    }
}

TEST(KeyNameMap, NamesAndCodesAreOneToOne)
{
    const HotkeyTextCodec map;
    EXPECT_EQ(map.names().size(), 88u);
    // Each entry must survive name to code to name, and it must also parse back to its code after
    // a "Ctrl+".
    for (const auto& [name, code] : map.names()) {
        EXPECT_EQ(map.getKeyName(code), name);
        std::uint32_t m = 0, k = 0;
        map.parseHotkey("Ctrl+" + name, m, k);
        if (name != "+" && name != "Num+") { // a "+" always separates
            EXPECT_EQ(k, code) << name.toStdString();
        }
    }
    EXPECT_EQ(map.getKeyName(18), "Alt");
    EXPECT_EQ(map.getKeyName(17), "Ctrl");
    EXPECT_EQ(map.getKeyName(16), "Shift");
    EXPECT_EQ(map.getKeyName(97), "Num1");
    EXPECT_EQ(map.getKeyName(220), "\\");
    // Codes with no name, here 0 and the largest 32-bit value, give an empty string.
    EXPECT_EQ(map.getKeyName(0), "");
    EXPECT_EQ(map.getKeyName(0xFFFFFFFFu), "");
}
