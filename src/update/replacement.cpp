#include "replacement.h"

#include "update_log_texts.h"

#include "app/digests.h"
#include "app/install.h"
#include "app/settings_store.h"
#include "app/update_log.h"
#include "os/process_start.h"

#include <QCoreApplication>

#include <unistd.h>

void StartReplacement(const QString& downloadPath, const QString& installPath)
{
    StartProcess(downloadPath, QStringLiteral("-d ") + installPath);
    ::_exit(0);
}

void ReplaceInstalledExecutable(const QString& target)
{
    const ReplaceTarget checked = CheckReplaceTarget(target, GetUserDataDir());
    int error = checked.error;
    if (error == 0)
        CopyFileSafely(QCoreApplication::applicationFilePath(), checked.path, &error);
    if (error == 0) {
        WriteUpdateLog(UpdateLogText::InstalledDigest(GetFileMd5(checked.path)));
        WriteUpdateLog(UpdateLogText::UpdateSuccess(GetFileVersionText(checked.path)));
    } else {
        WriteUpdateLog(UpdateLogText::UpdateFailure(error));
    }
    WriteUpdateLog(QString::fromLatin1(kLogSeparator));
}
