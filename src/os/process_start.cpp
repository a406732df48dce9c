#include "os/process_start.h"

#include <QFile>

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

bool startProcess(const QString& executable, const QString& commandLine)
{
    const QByteArray path = QFile::encodeName(executable);
    QByteArray text = commandLine.toUtf8();
    char* argv[] = {text.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) == 0;
}
