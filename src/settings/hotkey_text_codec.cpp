/*
 * Keeps two maps, name to code and code to name, filled once by the constructor from a fixed list.
 * getKeyName reads the code map. parseHotkey splits a text on '+' and looks up its last part in
 * the name map. Lookups are exact, so "ctrl+a" names neither a modifier nor a key.
 */
#include "settings/hotkey_text_codec.h"

#include <QStringView>

HotkeyTextCodec::HotkeyTextCodec()
{
    add(QStringLiteral("Alt"), 18);
    add(QStringLiteral("Ctrl"), 17);
    add(QStringLiteral("Shift"), 16);
    add(QStringLiteral("Space"), 32);
    add(QStringLiteral("PageUp"), 33);
    add(QStringLiteral("PageDown"), 34);
    add(QStringLiteral("Home"), 36);
    add(QStringLiteral("End"), 35);
    add(QStringLiteral("Insert"), 45);
    add(QStringLiteral("Delete"), 46);
    add(QStringLiteral("Up"), 38);
    add(QStringLiteral("Down"), 40);
    add(QStringLiteral("Left"), 37);
    add(QStringLiteral("Right"), 39);
    // F1 to F12 get codes 112 to 123.
    for (std::uint32_t n = 1; n <= 12; ++n)
        add(QStringLiteral("F%1").arg(n), 111 + n);
    // Letters and digits use their own character code as the virtual-key code, so "A" is 65.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        add(QString(QChar(c)), c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        add(QString(QChar(c)), c);
    add(QStringLiteral(","), 188);
    add(QStringLiteral("."), 190);
    add(QStringLiteral("+"), 187);
    add(QStringLiteral("-"), 189);
    add(QStringLiteral(";"), 186);
    add(QStringLiteral("/"), 191);
    add(QStringLiteral("`"), 192);
    add(QStringLiteral("["), 219);
    add(QStringLiteral("\\"), 220);
    add(QStringLiteral("]"), 221);
    add(QStringLiteral("'"), 222);
    // Num0 to Num9 get codes 96 to 105.
    for (std::uint32_t n = 0; n <= 9; ++n)
        add(QStringLiteral("Num%1").arg(n), 96 + n);
    add(QStringLiteral("Num+"), 107);
    add(QStringLiteral("Num-"), 109);
    add(QStringLiteral("Num*"), 106);
    add(QStringLiteral("Num/"), 111);
    add(QStringLiteral("NumDel"), 110);
}

void HotkeyTextCodec::add(const QString& name, std::uint32_t code)
{
    // emplace never overwrites an entry that already exists, so the first add of a name or code
    // wins.
    m_nameToCode.emplace(name, code);
    m_codeToName.emplace(code, name);
}

QString HotkeyTextCodec::getKeyName(std::uint32_t code) const
{
    const auto found = m_codeToName.find(code);
    return found == m_codeToName.end() ? QString() : found->second;
}

void HotkeyTextCodec::parseHotkey(QString text, std::uint32_t& modifiers,
                                  std::uint32_t& keyCode) const
{
    modifiers = 0;
    keyCode = 0;
    QString rest = std::move(text);
    // Each piece before a '+' is tested as a modifier. For "Ctrl+Shift+A" that sets MOD_CONTROL |
    // MOD_SHIFT, and "A" is what remains.
    for (qsizetype plus = rest.indexOf(u'+'); !rest.isEmpty() && plus >= 0;
         plus = rest.indexOf(u'+')) {
        const QString token = rest.left(plus);
        rest = rest.mid(plus + 1);
        if (token == u"Alt")
            modifiers |= MOD_ALT;
        else if (token == u"Ctrl")
            modifiers |= MOD_CONTROL;
        else if (token == u"Shift")
            modifiers |= MOD_SHIFT;
    }
    // The remainder must match a table name exactly, otherwise keyCode stays 0.
    if (const auto found = m_nameToCode.find(rest); found != m_nameToCode.end())
        keyCode = found->second;
}
