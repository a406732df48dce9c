#pragma once

#include <cstdint>

// The X key symbol of a Windows virtual-key code from the hotkey table, or 0
// for a code outside it. Letters map to their lower-case symbols, which name
// the same physical key.
std::uint32_t keysymForVirtualKey(std::uint32_t virtualKey);
