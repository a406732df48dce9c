#pragma once

#include <QString>

#include <optional>

// The server number a game address names: the part after "clientsid" and the
// one character that follows it, up to the next "/", with every occurrence
// of the game code removed. It counts only when it reads as a decimal number
// greater than 0 (leading digits, as wcstol reads them); the text as a whole
// is then the server number ("kt7abc/" gives "7abc"). Nothing otherwise.
std::optional<QString> serverNumberFromAddress(const QString& address, const QString& gameCode);

// What wcstol with base 10 makes of the text's start is greater than 0.
bool leadingNumberIsPositive(const QString& text);
