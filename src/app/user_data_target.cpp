#include "app/user_data_target.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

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
