#include "core/settings_store.h"

#include "core/save_file.h"
#include "core/string_table.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

// Values stay UTF-8 bytes; only the narrow-character form of the parser is used.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's header keeps the template bodies behind this
#include <SimpleIni.h>

namespace {
constexpr qsizetype kValueBufferChars = 260;

Q_LOGGING_CATEGORY(lcSettings, "kestrane.settings")

enum class FileEncoding
{
    Utf8,
    Utf8Bom,
    Utf16Le,
    Utf16Be
};

// A profile file as read: UTF-8 text for the parser, the encoding to write
// it back in, and whether the text is the whole file. A file that could not
// be read whole (a zero byte, bytes that are no text in its encoding) is
// still read as far as possible but never written over, since writing would
// destroy what the parser could not see.
struct LoadedProfile
{
    QByteArray utf8;
    FileEncoding encoding = FileEncoding::Utf8;
    QString unreadable; // why the file is not whole; empty when it is
};

LoadedProfile decodeProfile(const QByteArray& bytes)
{
    LoadedProfile loaded;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        loaded.encoding = FileEncoding::Utf16Le;
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        loaded.encoding = FileEncoding::Utf16Be;
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        loaded.encoding = FileEncoding::Utf8Bom;
        skip = 3;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    if (decoder.hasError())
        loaded.unreadable = QStringLiteral("bytes that are not text in its encoding");
    if (text.contains(QChar(0))) {
        loaded.unreadable = QStringLiteral("a zero byte");
        text.remove(QChar(0)); // the keys behind it are still worth reading
    }
    loaded.utf8 = text.toUtf8();
    return loaded;
}

QByteArray encodeProfile(const QByteArray& utf8, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8:
        return utf8;
    case FileEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + utf8;
    case FileEncoding::Utf16Le:
    case FileEncoding::Utf16Be: {
        QStringEncoder encoder(encoding == FileEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(QString::fromUtf8(utf8));
    }
    }
    return utf8;
}

// The comment lines after the last entry; the parser keeps comments only in
// front of a section or key, and would drop these.
QByteArray trailingComments(const QByteArray& utf8)
{
    const QList<QByteArray> lines = utf8.split('\n');
    qsizetype first = lines.size();
    while (first > 0) {
        const QByteArray line = lines[first - 1].trimmed();
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('#'))
            break;
        --first;
    }
    QByteArray tail;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty())
            tail += line + '\n';
    }
    return tail;
}

// A line break would end the entry early and start another one, so a value
// holding one could add keys and sections nobody meant to write; a zero byte
// would cut the text short.
bool fitsOnOneLine(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

// CSimpleIniA matches section and key names without regard to case and
// keeps comments; values are UTF-8 (the Linux form of the ANSI code page).
bool loadProfile(const QString& path, CSimpleIniA& ini, LoadedProfile* loaded = nullptr)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // "key=value", as the default file has it
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadedProfile decoded = decodeProfile(file.readAll());
    const bool ok = ini.LoadData(decoded.utf8.constData(), size_t(decoded.utf8.size())) >= 0;
    if (loaded)
        *loaded = std::move(decoded);
    return ok;
}
} // namespace

QString getAppDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString getUserDataDir()
{
    return getAppDataDir() + QStringLiteral("/Velkar/") + loadString(IDS_GAME_CODE) + u'/';
}

QString settingsFilePath()
{
    return getUserDataDir() + loadString(IDS_SETTINGS_FILE);
}

QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback)
{
    CSimpleIniA ini;
    if (!loadProfile(file, ini))
        return fallback.left(kValueBufferChars - 1);
    const char* value = ini.GetValue(section.trimmed().toUtf8().constData(),
                                     key.trimmed().toUtf8().constData(), nullptr);
    const QString text = value ? QString::fromUtf8(value).trimmed() : fallback;
    return text.left(kValueBufferChars - 1);
}

bool writeProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value)
{
    if (!fitsOnOneLine(section.trimmed()) || !fitsOnOneLine(key.trimmed()) ||
        !fitsOnOneLine(value.trimmed())) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Value [%1] %2 not saved to %3: a settings entry holds no line "
                              "break or zero character.")
                   .arg(section.trimmed(), key.trimmed(), file);
        return false;
    }
    CSimpleIniA ini;
    LoadedProfile loaded;
    loadProfile(file, ini, &loaded); // a missing file starts empty
    if (!loaded.unreadable.isEmpty()) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Settings file %1 is not written: it holds %2, and writing it would "
                              "lose what cannot be read. Value [%3] %4 not saved.")
                   .arg(file, loaded.unreadable, section.trimmed(), key.trimmed());
        return false;
    }
    if (ini.SetValue(section.trimmed().toUtf8().constData(), key.trimmed().toUtf8().constData(),
                     value.trimmed().toUtf8().constData()) < 0)
        return false;
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    QByteArray utf8 = QByteArray::fromStdString(text);
    const QByteArray trailing = trailingComments(loaded.utf8);
    if (!trailing.isEmpty() && !trailingComments(utf8).endsWith(trailing))
        utf8 += trailing;
    // Profile files on the platform the launcher comes from use CR LF line ends.
    utf8.replace("\r\n", "\n");
    utf8.replace("\n", "\r\n");
    return writeFileAtomically(file, encodeProfile(utf8, loaded.encoding));
}

QString readSetting(const QString& section, const QString& key, const QString& fallback)
{
    return readProfileString(settingsFilePath(), section, key, fallback);
}

bool writeSetting(const QString& section, const QString& key, const QString& value)
{
    return writeProfileString(settingsFilePath(), section, key, value);
}
