/*
 * Reads and writes INI-style profile files, chiefly the launcher's settings file in the user data
 * folder. Reading opens the file without creating it, decodes its encoding and looks up one value.
 * The fallback is used when the value is absent, and a file that cannot be read is logged. Writing
 * goes through ProfileWrite: its constructor creates the file if needed, locks it exclusively and
 * reads it. setValue checks the entry and the file's text, rebuilds the text with one value
 * changed and replaces the file atomically. Any setValue that reaches the file releases the lock,
 * written or refused, so an object writes at most once.
 */
#include "core/settings_store.h"

#include "core/profile_text.h"
#include "core/save_file.h"
#include "core/string_table.h"
#include "os/regular_file.h"

#include <QLoggingCategory>
#include <QStandardPaths>

namespace {
// Values read are cut to 259 characters. Example: a 300-character value returns its first 259, and
// a long fallback is cut the same way.
constexpr qsizetype kValueBufferChars = 260;
// Each reopen follows another writer's finished write; this many in a row
// means something keeps replacing the file.
constexpr int kMaxReopens = 100;

Q_LOGGING_CATEGORY(lcSettings, "kestrane.settings")

// A line break would end the entry early and start another one, so a value
// holding one could add keys and sections nobody meant to write; a zero byte
// would cut the text short.
bool fitsOnOneLine(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

bool entryFitsOnOneLine(const QString& section, const QString& key, const QString& value)
{
    // Each part is trimmed first, like the values written, so line breaks that trimming removes do
    // not count. Example: "abc\n" passes and is written as "abc". A zero character is not
    // whitespace and still fails.
    return fitsOnOneLine(section.trimmed()) && fitsOnOneLine(key.trimmed()) &&
           fitsOnOneLine(value.trimmed());
}

void warnNotOneLine(const QString& file, const QString& section, const QString& key)
{
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Value [%1] %2 not saved to %3: a settings entry holds no line "
                          "break or zero character.")
               .arg(section.trimmed(), key.trimmed(), file);
}

const QString kNotOneLine = QStringLiteral("设置项不能含有换行或零字符");
} // namespace

QString getAppDataDir()
{
    // Every path in this file starts from Qt's writable generic data location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString getUserDataDir()
{
    // Ends in a slash, unlike install's userDataFolder; callers that join with '/' chop it off.
    return getAppDataDir() + QStringLiteral("/Velkar/") + loadString(IDS_GAME_CODE) + u'/';
}

QString settingsFilePath()
{
    return getUserDataDir() + loadString(IDS_SETTINGS_FILE);
}

QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback)
{
    // Create::No means reading never makes the file. A missing file is not logged; it simply
    // leaves bytes empty.
    RegularFile opened(file, RegularFile::Create::No);
    QByteArray bytes;
    if (opened.state() == RegularFile::State::NotRegular)
        qCWarning(lcSettings).noquote()
            << "Settings file" << file << "is no regular file: not read.";
    else if (opened.state() == RegularFile::State::Failed ||
             (opened.state() == RegularFile::State::Open && !opened.readAll(bytes)))
        qCWarning(lcSettings).noquote()
            << "Settings file" << file << "cannot be read:" << qt_error_string(opened.error());
    // Every failure above leaves bytes empty, the lookup then finds nothing, and the fallback is
    // returned.
    const std::optional<QString> value =
        profileValue(decodeProfile(bytes).utf8, section.trimmed(), key.trimmed());
    // A found value is trimmed; the result is cut to 259 characters either way.
    return (value ? value->trimmed() : fallback).left(kValueBufferChars - 1);
}

ProfileWrite::ProfileWrite(const QString& file) : m_file(file)
{
    // Shared by an open that fails and a read that fails under the lock. Both reasons are set, one
    // for the log and one for the player.
    const auto cannotRead = [this](int error) {
        m_openLogReason =
            QStringLiteral("it cannot be read (%1), and writing it would lose what cannot be read")
                .arg(qt_error_string(error));
        m_openPlayerReason = QStringLiteral("无法读取设置文件（%1）").arg(qt_error_string(error));
    };
    // Only a file found no longer at its path sends the loop round again; every other outcome
    // returns.
    for (int opening = 0; opening < kMaxReopens; ++opening) {
        // Created when missing, so that there is something to lock.
        auto opened = std::make_unique<RegularFile>(file, RegularFile::Create::IfMissing);
        switch (opened->state()) {
        case RegularFile::State::Open:
            break;
        case RegularFile::State::Missing:
            m_openLogReason = QStringLiteral("its folder does not exist");
            m_openPlayerReason = QStringLiteral("设置文件所在的文件夹不存在");
            return;
        case RegularFile::State::NotRegular:
            m_openLogReason = QStringLiteral("it is no regular file");
            m_openPlayerReason = QStringLiteral("设置文件不是普通文件");
            return;
        case RegularFile::State::Failed:
            cannotRead(opened->error());
            return;
        }
        if (!opened->lockExclusive()) {
            m_openLogReason =
                QStringLiteral("it cannot be locked (%1)").arg(qt_error_string(opened->error()));
            m_openPlayerReason =
                QStringLiteral("无法锁定设置文件（%1）").arg(qt_error_string(opened->error()));
            return;
        }
        // Another writer may have replaced the file while this one waited.
        if (!opened->isStillAtPath())
            continue;
        // The bytes are read under the lock, so setValue edits exactly what was on disk when the
        // lock was taken, and other ProfileWrite objects that lock this file cannot change it in
        // between.
        if (!opened->readAll(m_bytes)) {
            cannotRead(opened->error());
            return;
        }
        // m_locked is set only when every step above succeeded; setValue checks for it.
        m_locked = std::move(opened);
        return;
    }
    m_openLogReason = QStringLiteral("it kept being replaced by other writers");
    m_openPlayerReason = QStringLiteral("设置文件一直被其他程序改写");
}

ProfileWrite::~ProfileWrite() = default;

// The English reason goes to the log together with the file, section and key, while the player's
// reason is returned. Resetting the lock makes every refusal release the file.
Failure ProfileWrite::refuse(const QString& section, const QString& key, const QString& logReason,
                             const QString& playerReason)
{
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Settings file %1 is not written: %2. Value [%3] %4 not saved.")
               .arg(m_file, logReason, section.trimmed(), key.trimmed());
    m_locked.reset();
    return Failure{playerReason};
}

Result<void> ProfileWrite::setValue(const QString& section, const QString& key,
                                    const QString& value)
{
    // Checked before the lock, so a rejected entry does not spend the object: the lock stays held
    // and a later valid setValue can still write.
    if (!entryFitsOnOneLine(section, key, value)) {
        warnNotOneLine(m_file, section, key);
        return Failure{kNotOneLine};
    }
    // No lock and an empty log reason means the constructor succeeded and an earlier setValue
    // already released the file.
    if (!m_locked)
        return refuse(section, key,
                      m_openLogReason.isEmpty() ? QStringLiteral("it was written once already")
                                                : m_openLogReason,
                      m_openPlayerReason);
    // Decoded again on each call from the bytes read at lock time. A file with a flaw is refused,
    // because rewriting it would drop what could not be decoded.
    const ProfileText loaded = decodeProfile(m_bytes);
    if (loaded.flaw == ProfileText::Flaw::ZeroByte)
        return refuse(section, key,
                      QStringLiteral("it holds a zero byte, and writing it would lose what "
                                     "cannot be read"),
                      QStringLiteral("设置文件中有零字节，改写会丢失无法读取的内容"));
    if (loaded.flaw == ProfileText::Flaw::NotText)
        return refuse(section, key,
                      QStringLiteral("it holds bytes that are not text in its encoding, and "
                                     "writing it would lose what cannot be read"),
                      QStringLiteral("设置文件中有无法识别的文字，改写会丢失无法读取的内容"));
    const Result<QByteArray> text =
        profileWithValue(loaded.utf8, section.trimmed(), key.trimmed(), value.trimmed());
    if (!text)
        return refuse(section, key,
                      QStringLiteral("its layout cannot take the value: ") + text.reason(),
                      QStringLiteral("设置文件的格式无法安全改写"));
    // The new text is written in the encoding the file was read in. Example: a UTF-16LE file stays
    // UTF-16LE, with its BOM.
    const Result<void> written = writeFileAtomically(m_file, encodeProfile(*text, loaded.encoding));
    if (!written)
        return refuse(section, key, written.reason(),
                      QStringLiteral("无法写入设置文件（%1）").arg(written.reason()));
    m_locked.reset(); // the new file is in place: the next writer may go on
    return succeeded();
}

Result<void> writeProfileString(const QString& file, const QString& section, const QString& key,
                                const QString& value)
{
    // Refused before the file is even opened, let alone created.
    if (!entryFitsOnOneLine(section, key, value)) {
        warnNotOneLine(file, section, key);
        return Failure{kNotOneLine};
    }
    // The temporary ProfileWrite lasts only for this statement, so its lock is released by the end
    // of it in every case.
    return ProfileWrite(file).setValue(section, key, value);
}

QString readSetting(const QString& section, const QString& key, const QString& fallback)
{
    return readProfileString(settingsFilePath(), section, key, fallback);
}

Result<void> writeSetting(const QString& section, const QString& key, const QString& value)
{
    // Refuses entries with line breaks before the settings file is opened; see writeProfileString.
    return writeProfileString(settingsFilePath(), section, key, value);
}
