/*
 * Builds Linux desktop entries and saves them as shortcuts, installs the program's icon into the
 * user's icon theme, moves items to the trash and names the folders shortcuts live in.
 * createShortcut turns its arguments into entry text through desktopEntryText, which quotes the
 * program path with quoteDesktopExecArgument and escapes the other values. It then saves the text
 * in one step and marks it executable. installProgramIcon copies the embedded picture to
 * programIconPath, whose file name matches the Icon= value that entries use.
 */
#include "core/shortcuts.h"
#include "core/save_file.h"

#include "core/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString quoteDesktopExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Traced: C:\x becomes C:\\x in the loop, "C:\\x" once quoted, and "C:\\\\x" after the
    // string-value pass below; 50% ends as "50%%".
    quoted = u'"' + quoted + u'"';
    // The Exec value is itself a string value: backslashes are escaped once
    // more, and a literal % is written as %% for the field-code expansion.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

namespace {
QString escapeStringValue(QString value)
{
    // Backslashes go first, because a later pass would double the backslash of each \n, \r or \t
    // just written.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\r', QStringLiteral("\\r"));
    value.replace(u'\t', QStringLiteral("\\t"));
    return value;
}
} // namespace

QString desktopEntryText(const QString& displayName, const QString& target,
                         const QString& arguments, const QString& iconPath)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + escapeStringValue(displayName) + u'\n';
    // Once the program is gone (a package removed, a copy deleted), the
    // desktop skips the entry instead of starting nothing.
    text += QStringLiteral("TryExec=") + escapeStringValue(target) + u'\n';
    text += QStringLiteral("Exec=") + quoteDesktopExecArgument(target);
    // arguments is appended as it stands, so a caller must quote it itself.
    if (!arguments.isEmpty())
        text += u' ' + arguments;
    text += u'\n';
    if (!iconPath.isEmpty())
        text += QStringLiteral("Icon=") + escapeStringValue(iconPath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool createShortcut(const QString& folder, const QString& target, const QString& arguments,
                    const QString& name, bool useUninstallIcon)
{
    const QString path = folder + u'/' + name;
    // QFileInfo::exists follows links, so a link to nothing reads as absent; isSymLink refuses
    // that case too, so the save never lands on a name a link holds.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    // The folder is not created, so a missing desktop or autostart folder means no shortcut.
    if (!QFileInfo(folder).isDir())
        return false;
    QString displayName = name;
    // Example: the name Game.desktop gives the display name Game.
    if (displayName.endsWith(QLatin1String(kShortcutSuffix)))
        displayName.chop(int(qstrlen(kShortcutSuffix)));
    // With a target of /opt/g/launcher the uninstall icon is /opt/g/res/uninstall.ico.
    const QString icon = useUninstallIcon
                             ? QFileInfo(target).path() + QStringLiteral("/res/uninstall.ico")
                             : QString::fromLatin1(kProgramIconName);
    // QSaveFile writes to a temporary file and replaces path only when committed, so a failed
    // write leaves no partial entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = desktopEntryText(displayName, target, arguments, icon).toUtf8();
    // A short write discards the temporary file instead of committing truncated text.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    if (!commitWhole(file))
        return false;
    // Desktops only start entries that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return true;
}

QString programIconPath()
{
    return getAppDataDir() + QStringLiteral("/icons/hicolor/128x128/apps/") +
           QLatin1String(kProgramIconName) + QStringLiteral(".png");
}

bool installProgramIcon()
{
    QFile source(QStringLiteral(":/icon/273.png"));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray picture = source.readAll();
    const QString path = programIconPath();
    QFile existing(path);
    // An identical picture already in place is left alone, so repeated runs do not rewrite it.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == picture)
        return true;
    existing.close();
    // Unlike createShortcut, this creates the icon theme folders when they are missing.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool shellDeleteItem(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).exists())
        return false;
    return QFile::moveToTrash(path);
}

void notifyShellRemoved(const QString&) {}

bool deleteAndNotify(const QString& path)
{
    const bool removed = shellDeleteItem(path);
    if (removed)
        notifyShellRemoved(path);
    return removed;
}

bool isFolderEmpty(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;
    // Hidden and system entries count, so a folder holding only dot files is not empty; . and ..
    // never count.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString programsFolder()
{
    return getAppDataDir() + QStringLiteral("/applications");
}

QString startupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}
