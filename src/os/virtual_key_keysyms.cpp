/*
 * Converts a Windows virtual-key code to an X keysym. Digits, letters, F1–F12 and keypad digits
 * are contiguous runs in both code sets, so each is found by offset. Everything else comes from a
 * fixed table, and a code outside both gives 0.
 */
#include "os/virtual_key_keysyms.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

std::uint32_t keysymForVirtualKey(std::uint32_t vk)
{
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    // An upper-case code maps to the lower-case symbol: 'C' (67) gives XK_a + 2, which is XK_c.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    // For example, 115 gives XK_F1 + 3, which is XK_F4.
    if (vk >= 112 && vk <= 123)
        return XK_F1 + (vk - 112);
    if (vk >= 96 && vk <= 105)
        return XK_KP_0 + (vk - 96);
    static constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 30> kOthers = {{
        {18, XK_Alt_L},       {17, XK_Control_L},    {16, XK_Shift_L},      {32, XK_space},
        {33, XK_Prior},       {34, XK_Next},         {36, XK_Home},         {35, XK_End},
        {45, XK_Insert},      {46, XK_Delete},       {38, XK_Up},           {40, XK_Down},
        {37, XK_Left},        {39, XK_Right},        {188, XK_comma},       {190, XK_period},
        {187, XK_equal},      {189, XK_minus},       {186, XK_semicolon},   {191, XK_slash},
        {192, XK_grave},      {219, XK_bracketleft}, {220, XK_backslash},   {221, XK_bracketright},
        {222, XK_apostrophe}, {107, XK_KP_Add},      {109, XK_KP_Subtract}, {106, XK_KP_Multiply},
        {111, XK_KP_Divide},  {110, XK_KP_Decimal},
    }};
    // A linear search, since the table holds only 30 entries.
    for (const auto& [code, keysym] : kOthers)
        if (code == vk)
            return keysym;
    return 0;
}
