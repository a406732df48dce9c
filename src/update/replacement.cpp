#include "replacement.h"

#include "update_log_texts.h"

#include "app/digests.h"
#include "app/install.h"
#include "app/settings_store.h"
#include "app/update_log.h"
#include "os/process_start.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {
// The folder with every link and "." or ".." resolved, as the system will
// resolve it when the file is written; empty when it does not exist.
QString ResolvedFolder(const QString& folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(folder).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}
} // namespace

void StartReplacement(const QString& downloadPath, const QString& installPath)
{
    StartProcess(downloadPath, QStringLiteral("-d ") + installPath);
    ::_exit(0);
}

ReplaceTarget CheckReplaceTarget(const QString& target, const QString& userDataDir)
{
    if (target.isEmpty())
        return {{}, ENOENT};
    if (!target.startsWith(u'/'))
        return {{}, EACCES};
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString name = target.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {{}, EACCES};
    const QString folder = ResolvedFolder(slash == 0 ? QStringLiteral("/") : target.left(slash));
    if (folder.isEmpty())
        return {{}, ENOENT};
    const QString allowed = ResolvedFolder(userDataDir);
    if (allowed.isEmpty() || folder != allowed)
        return {{}, EACCES};
    return {folder + u'/' + name, 0};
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
