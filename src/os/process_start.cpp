#include "os/process_start.h"

#include <QFile>

#include <spawn.h>

extern char** environ;

namespace {
pid_t spawn(const QByteArray& path, const QString& commandLine,
            const posix_spawn_file_actions_t* actions)
{
    QByteArray text = commandLine.toUtf8();
    char* argv[] = {text.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path.constData(), actions, nullptr, argv, environ) == 0 ? pid : -1;
}
} // namespace

bool startProcess(const QString& executable, const QString& commandLine)
{
    return spawn(QFile::encodeName(executable), commandLine, nullptr) > 0;
}

pid_t startProcessFromDescriptor(int fd, const QString& commandLine)
{
    // A dup2 onto itself clears close-on-exec in the child only, so the
    // child's own /proc/self/fd/<fd> names the file when it is started.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t pid = -1;
    if (posix_spawn_file_actions_adddup2(&actions, fd, fd) == 0)
        pid = spawn("/proc/self/fd/" + QByteArray::number(fd), commandLine, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
