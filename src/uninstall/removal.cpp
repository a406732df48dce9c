#include "uninstall/removal.h"

#include "app/install.h"
#include "app/settings_store.h"
#include "app/shortcuts.h"
#include "app/string_table.h"
#include "app/user_data_target.h"
#include "os/process_start.h"
#include "uninstall/uninstall_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString EntryName(const QString& name)
{
    return name + QLatin1String(kShortcutSuffix);
}

// The setting names a file on the desktop; a name that would reach into
// another folder names none.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// The checked path of the executable to remove, or empty when the removal
// must not run: outside the user data folder, or not a file at all.
QString CheckedRemovalTarget(const QString& target)
{
    const ReplaceTarget checked = CheckReplaceTarget(target, GetUserDataDir());
    if (checked.error != 0)
        return {};
    const QFileInfo info(checked.path);
    if (info.exists() && !info.isFile() && !info.isSymLink())
        return {};
    return checked.path;
}

} // namespace

bool StartRemovalProcessFrom(const QString& runningExecutable)
{
    const QString appData = GetAppDataDir();
    QDir().mkpath(appData + QStringLiteral("/cache"));
    const QString copy = appData + LoadString(IDS_REMOVAL_COPY);
    if (!CopyFileSafely(runningExecutable, copy))
        return false;
    return StartProcess(copy, QStringLiteral("-u ") + runningExecutable);
}

void StartRemovalProcess()
{
    StartRemovalProcessFrom(QCoreApplication::applicationFilePath());
}

bool RemoveInstallation(const QString& target)
{
    const QString executable = CheckedRemovalTarget(target);
    if (executable.isEmpty()) {
        qCWarning(lcUninstall) << "removal refused, not a file in the user data folder:" << target;
        return false;
    }
    const QString gameName = LoadString(IDS_GAME_NAME);
    const QString platformName = LoadString(IDS_PLATFORM_NAME);
    const QString uninstallName = LoadString(IDS_UNINSTALL_NAME);

    // Read before the res folder, which holds the settings file, goes.
    const QString desktopName =
        EntryName(ReadSetting(QStringLiteral("Setting"), QStringLiteral("lnkDeskName"), gameName));
    if (IsPlainFileName(desktopName))
        DeleteAndNotify(DesktopFolder() + u'/' + desktopName);

    const QString platformMenu = ProgramsFolder() + u'/' + platformName;
    const QString gameMenu = platformMenu + u'/' + gameName;
    DeleteAndNotify(gameMenu + u'/' + EntryName(uninstallName));
    DeleteAndNotify(gameMenu + u'/' + EntryName(gameName));

    // The executable is deleted for good; a link there goes, not what it names.
    if (const QFileInfo info(executable); info.isFile() || info.isSymLink())
        QFile::remove(executable);
    DeleteAndNotify(QFileInfo(executable).path() + QStringLiteral("/res"));

    // The entries' icon in the icon theme is a copy of the program's own.
    QFile::remove(ProgramIconPath());

    if (IsFolderEmpty(gameMenu))
        DeleteAndNotify(gameMenu);
    if (IsFolderEmpty(platformMenu))
        DeleteAndNotify(platformMenu);
    qCDebug(lcUninstall) << "removed the installation of" << executable;
    return true;
}
