#include "update/replacement.h"

#include "update/update_log_texts.h"

#include "core/digests.h"
#include "core/install.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "os/elf_version_note.h"
#include "os/process_exit.h"
#include "os/process_start.h"
#include "os/safe_file_replace.h"

#include <QCoreApplication>

void startReplacement(const QString& downloadPath, const QString& installPath)
{
    startProcess(downloadPath, QStringLiteral("-d ") + installPath);
    exitProcessNow(0);
}

void replaceInstalledExecutable(const QString& target)
{
    const ReplaceTarget checked = checkReplaceTarget(target, getUserDataDir());
    int error = checked.error;
    if (error == 0)
        copyFileSafely(QCoreApplication::applicationFilePath(), checked.path, &error);
    if (error == 0) {
        writeUpdateLog(UpdateLogText::installedDigest(getFileMd5(checked.path)));
        writeUpdateLog(UpdateLogText::updateSuccess(getFileVersionText(checked.path)));
    } else {
        writeUpdateLog(UpdateLogText::updateFailure(error));
    }
    writeUpdateLog(QString::fromLatin1(kLogSeparator));
}
