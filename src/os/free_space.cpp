/*
 * Free bytes are statvfs's blocks available to unprivileged users times the fragment size.
 */
#include "os/free_space.h"

#include <QFile>

#include <sys/statvfs.h>

qint64 freeBytesIn(const QString& folder)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}
