#include "update/replacement.h"

#include "update/update_log_texts.h"

#include "core/digests.h"
#include "core/install.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "os/elf_version_note.h"
#include "os/private_file.h"
#include "os/process_exit.h"
#include "os/process_start.h"
#include "os/safe_file_replace.h"

namespace {
// The running program's own bytes: the checked download this process was
// started from, which has no name (and which nothing can write while it runs).
constexpr char kRunningExecutable[] = "/proc/self/exe";
} // namespace

void startReplacement(const PrivateFile& download, const QString& installPath)
{
    startProcessFromDescriptor(download.descriptor(), QStringLiteral("-d ") + installPath);
    exitProcessNow(0);
}

void replaceInstalledExecutable(const QString& target)
{
    const Result<QString> checked = checkReplaceTarget(target, getUserDataDir());
    const Result<void> copied =
        checked ? copyFileSafely(QString::fromLatin1(kRunningExecutable), *checked)
                : Result<void>(checked.failure());
    if (copied) {
        writeUpdateLog(UpdateLogText::installedDigest(getFileMd5(*checked)));
        writeUpdateLog(UpdateLogText::updateSuccess(getFileVersionText(*checked)));
    } else {
        writeUpdateLog(UpdateLogText::updateFailure(copied.failure().code));
    }
    writeUpdateLog(QString::fromLatin1(kLogSeparator));
}
