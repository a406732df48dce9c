#include "core/user_data_target.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

Failure refused(int code)
{
    return Failure{QString::fromLocal8Bit(std::strerror(code)), code};
}
} // namespace

Result<QString> checkReplaceTarget(const QString& target, const QString& userDataDir)
{
    if (target.isEmpty())
        return refused(ENOENT);
    if (!target.startsWith(u'/'))
        return refused(EACCES);
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString name = target.mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return refused(EACCES);
    const QString folder = resolvedFolder(slash == 0 ? QStringLiteral("/") : target.left(slash));
    if (folder.isEmpty())
        return refused(ENOENT);
    const QString allowed = resolvedFolder(userDataDir);
    if (allowed.isEmpty() || folder != allowed)
        return refused(EACCES);
    return folder + u'/' + name;
}
