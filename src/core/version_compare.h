#pragma once

#include <QString>

// Compares two version texts as dotted numbers (1.0.1.10 is newer than
// 1.0.1.9); a part that is not a number on both sides compares as text, and
// a text that is a prefix of the other sorts first. <0, 0 or >0.
int compareVersionTexts(const QString& a, const QString& b);
