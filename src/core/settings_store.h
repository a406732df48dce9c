#pragma once

#include <QString>

// The roaming application-data folder: $XDG_DATA_HOME, else ~/.local/share.
QString getAppDataDir();

// The user data folder, with a trailing "/": <app data>/Velkar/kt/.
QString getUserDataDir();

// <user data folder>/res//systemset.ini
QString settingsFilePath();

// Profile-file semantics: section and key names match without regard to
// case, blanks around names and values are ignored, and a missing file,
// section or key gives `fallback`. At most 259 characters of a value are seen.
QString readSetting(const QString& section, const QString& key, const QString& fallback);

// Writes one value, keeping every other section, key and comment. The file is
// replaced atomically, so a crash or a full disk never leaves half a file.
// It keeps its encoding (UTF-8, or UTF-16 with a byte-order mark). A file
// that cannot be read whole (a zero byte, bytes that are no text) is never
// written over: the write is refused with a warning. The folder is not
// created. A section, key or value that holds a line break or a zero
// character (after trimming) is refused too, as it would not stay one entry.
// Returns false when the file was not written.
bool writeSetting(const QString& section, const QString& key, const QString& value);

// The same two operations on any profile file, for tools and tests.
QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback);
bool writeProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);
