#include "uninstall/removal.h"

#include "core/install.h"
#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/string_table.h"
#include "core/user_data_target.h"
#include "os/process_start.h"
#include "os/safe_file_replace.h"
#include "uninstall/uninstall_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString entryName(const QString& name)
{
    return name + QLatin1String(kShortcutSuffix);
}

// The setting names a file on the desktop; a name that would reach into
// another folder names none.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// The checked path of the executable to remove, or empty when the removal
// must not run: outside the user data folder, or not a file at all.
QString checkedRemovalTarget(const QString& target)
{
    const Result<QString> checked = checkReplaceTarget(target, getUserDataDir());
    if (!checked)
        return {};
    const QFileInfo info(*checked);
    if (info.exists() && !info.isFile() && !info.isSymLink())
        return {};
    return *checked;
}

} // namespace

bool startRemovalProcessFrom(const QString& runningExecutable)
{
    const QString appData = getAppDataDir();
    QDir().mkpath(appData + QStringLiteral("/cache"));
    const QString copy = appData + loadString(IDS_REMOVAL_COPY);
    if (!copyFileSafely(runningExecutable, copy).ok())
        return false;
    return startProcess(copy, QStringLiteral("-u ") + runningExecutable);
}

void startRemovalProcess()
{
    startRemovalProcessFrom(QCoreApplication::applicationFilePath());
}

bool startPlayerDataRemovalProcessFrom(const QString& runningExecutable)
{
    return startProcess(runningExecutable, QStringLiteral("-u ") + runningExecutable);
}

void startPlayerDataRemovalProcess()
{
    startPlayerDataRemovalProcessFrom(QCoreApplication::applicationFilePath());
}

bool removePlayerData(const QString& target, const QString& runningExecutable)
{
    const QString running = QFileInfo(runningExecutable).canonicalFilePath();
    if (running.isEmpty() || QFileInfo(target).canonicalFilePath() != running) {
        qCWarning(lcUninstall) << "removal refused, not this program:" << target;
        return false;
    }
    deleteAndNotify(getUserDataDir() + QStringLiteral("res"));
    const QString autostart = startupFolder() + u'/' + entryName(loadString(IDS_GAME_NAME));
    if (QFileInfo(autostart).isFile())
        deleteAndNotify(autostart);
    qCDebug(lcUninstall) << "removed the player's data; the program stays with its package";
    return true;
}

bool removeInstallation(const QString& target)
{
    const QString executable = checkedRemovalTarget(target);
    if (executable.isEmpty()) {
        qCWarning(lcUninstall) << "removal refused, not a file in the user data folder:" << target;
        return false;
    }
    const QString gameName = loadString(IDS_GAME_NAME);
    const QString platformName = loadString(IDS_PLATFORM_NAME);
    const QString uninstallName = loadString(IDS_UNINSTALL_NAME);

    // Read before the res folder, which holds the settings file, goes.
    const QString desktopName =
        entryName(readSetting(QStringLiteral("Setting"), QStringLiteral("lnkDeskName"), gameName));
    if (isPlainFileName(desktopName))
        deleteAndNotify(desktopFolder() + u'/' + desktopName);

    const QString platformMenu = programsFolder() + u'/' + platformName;
    const QString gameMenu = platformMenu + u'/' + gameName;
    deleteAndNotify(gameMenu + u'/' + entryName(uninstallName));
    deleteAndNotify(gameMenu + u'/' + entryName(gameName));

    // The executable is deleted for good; a link there goes, not what it names.
    if (const QFileInfo info(executable); info.isFile() || info.isSymLink())
        QFile::remove(executable);
    deleteAndNotify(QFileInfo(executable).path() + QStringLiteral("/res"));

    // The entries' icon in the icon theme is a copy of the program's own.
    QFile::remove(programIconPath());

    if (isFolderEmpty(gameMenu))
        deleteAndNotify(gameMenu);
    if (isFolderEmpty(platformMenu))
        deleteAndNotify(platformMenu);
    qCDebug(lcUninstall) << "removed the installation of" << executable;
    return true;
}
