#include "core/user_data_target.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// The folder with every link and "." or ".." resolved, as the system will
// resolve it when the file is written; empty when it does not exist.
QString resolvedFolder(const QString& folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(folder).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}
} // namespace

ReplaceTarget checkReplaceTarget(const QString& target, const QString& userDataDir)
{
    if (target.isEmpty())
        return {{}, ENOENT};
    if (!target.startsWith(u'/'))
        return {{}, EACCES};
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString name = target.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {{}, EACCES};
    const QString folder = resolvedFolder(slash == 0 ? QStringLiteral("/") : target.left(slash));
    if (folder.isEmpty())
        return {{}, ENOENT};
    const QString allowed = resolvedFolder(userDataDir);
    if (allowed.isEmpty() || folder != allowed)
        return {{}, EACCES};
    return {folder + u'/' + name, 0};
}
