/*
 * Runs the uninstall window and, only on Ok, the steps that follow it: a data question for
 * installs that do not keep their own copy, the statistic, unmuting and the removal callback.
 */
#include "uninstall/uninstall_prompt.h"

#include "core/sound.h"
#include "core/statistics.h"
#include "uninstall/package_notice.h"
#include "uninstall/uninstall_window.h"

int runUninstallPrompt(const std::function<void()>& startRemovalProcess)
{
    return runUninstallPrompt(InstallKind::PerUser, startRemovalProcess);
}

int runUninstallPrompt(InstallKind kind, const std::function<void()>& startRemovalProcess)
{
    int result = int(DialogResult::Cancel);
    {
        // The inner scope destroys the window before any question is asked or the removal starts.
        UninstallWindow dialog;
        result = dialog.exec();
    }
    if (result != int(DialogResult::Ok))
        return result;
    if (!keepsItsOwnCopy(kind) && !askToRemovePlayerData())
        return int(DialogResult::Cancel);
    sendStatistic(STAT_UNINSTALL);
    setSpeakerMute(false);
    if (startRemovalProcess)
        startRemovalProcess();
    return result;
}
