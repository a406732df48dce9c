#pragma once

#include "os/result.h"

#include <QString>

#include <memory>

class RegularFile;

// The roaming application-data folder: $XDG_DATA_HOME, else ~/.local/share.
QString getAppDataDir();

// The user data folder, with a trailing "/": <app data>/Velkar/kt/.
QString getUserDataDir();

// <user data folder>/res//systemset.ini
QString settingsFilePath();

// Profile-file semantics: section and key names match without regard to
// case, blanks around names and values are ignored, and a missing file,
// section or key gives `fallback`. At most 259 characters of a value are seen.
// What is no regular file (a FIFO, a device, a folder) or cannot be opened
// reads as missing; nothing at the path can make the read wait.
QString readSetting(const QString& section, const QString& key, const QString& fallback);

// Writes one value, keeping every other section, key and comment. The file is
// replaced atomically, so a crash or a full disk never leaves half a file.
// It keeps its encoding (UTF-8, or UTF-16 with a byte-order mark). The folder
// is not created. The write is refused with a warning, the file untouched:
// - for a file that cannot be read whole (not readable by the player, a zero
//   byte, bytes that are no text), since writing would lose what is unseen;
// - for anything at the path that is no regular file;
// - for a section, key or value that holds a line break or a zero character
//   (after trimming), as it would not stay one entry;
// - when the new text would not read back as the value written with every
//   other value as it was (names the file's layout cannot hold).
// Writers, in this process or another, take turns on the file's lock, so
// no value reported written is lost to another writer's read-modify-write.
// A failure means the file was not written; its reason is in words for the
// player.
Result<void> writeSetting(const QString& section, const QString& key, const QString& value);

// The same two operations on any profile file, for tools and tests.
QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback);
Result<void> writeProfileString(const QString& file, const QString& section, const QString& key,
                                const QString& value);

// The two halves of writeProfileString, for a caller that must see the file
// locked and read before it writes (a test making two writers meet). The
// constructor opens the file, waits for its lock and reads it; the lock is
// held until the object ends.
class ProfileWrite
{
public:
    explicit ProfileWrite(const QString& file);
    ~ProfileWrite();
    ProfileWrite(const ProfileWrite&) = delete;
    ProfileWrite& operator=(const ProfileWrite&) = delete;

    // Sets one value and replaces the file; once per object. A failure's
    // reason is in words for the player.
    Result<void> setValue(const QString& section, const QString& key, const QString& value);

private:
    Failure refuse(const QString& section, const QString& key, const QString& logReason,
                   const QString& playerReason);

    QString m_file;
    std::unique_ptr<RegularFile> m_locked;
    QByteArray m_bytes;
    QString m_openLogReason; // why the file could not be opened and read; empty when it was
    QString m_openPlayerReason;
};
