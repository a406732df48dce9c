#pragma once

#include <QString>

// Compares two version texts as dotted numbers (1.0.1.10 is newer than
// 1.0.1.9); a part that is not a number on both sides compares as text, and
// a text that is a prefix of the other sorts first. <0, 0 or >0.
int compareVersionTexts(const QString& a, const QString& b);

// The leading decimal digits of a text as a number, as a plain
// string-to-integer conversion reads them ("1001abc" is 1001, "x" is 0).
long leadingInteger(const QString& text);

// Unpacks the default files into <folder>/res on first run (the settings file
// is never replaced), marks the run with [Setting] start=1001, and starts the
// music clip every time. `folder` is the user data folder without its slash.
void seedDefaultFiles(const QString& folder);

// Copies `running` over `installed` when the installed copy is missing or
// older by version text. True when a copy was made.
bool upkeepInstalledCopy(const QString& running, const QString& installed);

// Folders, default files, music, shortcuts and upkeep of the installed copy.
void prepareInstall();

// Copies `source` over `target` through a temporary file in the target's
// folder that is renamed into place, so a crash or a full disk never leaves a
// half-written executable. On failure `error` holds the system's error code.
bool copyFileSafely(const QString& source, const QString& target, int* error = nullptr);
