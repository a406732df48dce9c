// The hotkey text codec: hotkey texts come from the settings file, which the
// settings page and the player can write.
#include "fuzz_input.h"

#include "settings/hotkey_text_codec.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const HotkeyTextCodec codec;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    std::uint32_t modifiers = 0xffffffff;
    std::uint32_t keyCode = 0xffffffff;
    codec.parseHotkey(text, modifiers, keyCode);
    FUZZ_CHECK((modifiers & ~std::uint32_t(MOD_ALT | MOD_CONTROL | MOD_SHIFT)) == 0, text);
    if (keyCode != 0) {
        // The key is the text after the last "+", a name of the table.
        const QString name = codec.getKeyName(keyCode);
        FUZZ_CHECK(!name.isEmpty() && text.endsWith(name), text + QStringLiteral(" -> ") + name);
        FUZZ_CHECK(text.size() == name.size() || text.at(text.size() - name.size() - 1) == u'+',
                   text);
    }

    // Every key name without a "+" in it, written with any modifiers, reads back.
    if (size >= 2) {
        const auto& names = codec.names();
        auto entry = names.begin();
        std::advance(entry, data[0] % names.size());
        if (!entry->first.contains(u'+')) {
            const std::uint32_t wanted = data[1] & 7;
            QString written;
            if (wanted & MOD_CONTROL)
                written += QStringLiteral("Ctrl+");
            if (wanted & MOD_SHIFT)
                written += QStringLiteral("Shift+");
            if (wanted & MOD_ALT)
                written += QStringLiteral("Alt+");
            written += entry->first;
            codec.parseHotkey(written, modifiers, keyCode);
            FUZZ_CHECK(modifiers == wanted && keyCode == entry->second, written);
        }
    }
    return 0;
}
