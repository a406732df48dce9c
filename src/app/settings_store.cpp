#include "app/settings_store.h"

#include "app/string_table.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

// Values stay UTF-8 bytes; only the narrow-character form of the parser is used.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's header keeps the template bodies behind this
#include <SimpleIni.h>

namespace {
constexpr qsizetype kValueBufferChars = 260;

// CSimpleIniA matches section and key names without regard to case and
// keeps comments; values are UTF-8 (the Linux form of the ANSI code page).
bool LoadProfile(const QString& path, CSimpleIniA& ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // "key=value", as the default file has it
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return ini.LoadData(bytes.constData(), size_t(bytes.size())) >= 0;
}
} // namespace

QString GetAppDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString GetUserDataDir()
{
    return GetAppDataDir() + QStringLiteral("/Velkar/") + LoadString(IDS_GAME_CODE) + u'/';
}

QString SettingsFilePath()
{
    return GetUserDataDir() + LoadString(IDS_SETTINGS_FILE);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& fallback)
{
    CSimpleIniA ini;
    if (!LoadProfile(file, ini))
        return fallback.left(kValueBufferChars - 1);
    const char* value = ini.GetValue(section.trimmed().toUtf8().constData(),
                                     key.trimmed().toUtf8().constData(), nullptr);
    const QString text = value ? QString::fromUtf8(value).trimmed() : fallback;
    return text.left(kValueBufferChars - 1);
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value)
{
    CSimpleIniA ini;
    LoadProfile(file, ini); // a missing file starts empty
    if (ini.SetValue(section.trimmed().toUtf8().constData(), key.trimmed().toUtf8().constData(),
                     value.trimmed().toUtf8().constData())
        < 0)
        return false;
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    // Profile files on the platform the launcher comes from use CR LF line ends.
    QByteArray bytes = QByteArray::fromStdString(text);
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write (a full disk) must not be committed as if it were whole.
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString ReadSetting(const QString& section, const QString& key, const QString& fallback)
{
    return ReadProfileString(SettingsFilePath(), section, key, fallback);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    return WriteProfileString(SettingsFilePath(), section, key, value);
}
