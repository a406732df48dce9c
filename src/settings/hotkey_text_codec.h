#pragma once

#include <QString>

#include <cstdint>
#include <map>

// Modifier flags of a hotkey, as the settings file's texts mean them.
enum HotkeyModifier : std::uint32_t
{
    MOD_ALT = 1,
    MOD_CONTROL = 2,
    MOD_SHIFT = 4
};

// The text form of hotkeys ("Ctrl+Shift+A", "F10"): 88 key names and their
// virtual-key codes, one to one. Names are case-sensitive and never trimmed.
class HotkeyTextCodec
{
public:
    HotkeyTextCodec();

    // The table name of `code`, or an empty text.
    QString getKeyName(std::uint32_t code) const;

    // Modifier names before each "+", the key after the last one. Unknown
    // tokens are skipped; a text that names no key gives key code 0.
    void parseHotkey(QString text, std::uint32_t& modifiers, std::uint32_t& keyCode) const;

    // Every (name, code) pair, for whoever maps the codes to a platform's keys.
    const std::map<QString, std::uint32_t>& names() const { return m_nameToCode; }

private:
    void add(const QString& name, std::uint32_t code);

    std::map<QString, std::uint32_t> m_nameToCode;
    std::map<std::uint32_t, QString> m_codeToName;
};
