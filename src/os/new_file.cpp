#include "os/new_file.h"

#include <QFile>

#include <unistd.h>

void removeWithoutFollowing(const QString& path)
{
    // unlink removes a link itself, never what it points at.
    ::unlink(QFile::encodeName(path).constData());
}
