/*
 * Records the current HOME and XDG data, config and cache variables, points them at folders under
 * the temporary home, and creates the data, config and desktop folders. The destructor restores
 * each recorded variable, unsetting those that were absent. The free functions read, write, and
 * poll for files written by another process.
 */
#include "temp_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <optional>

namespace {
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
}

TempHome::TempHome()
{
    for (const char* name : kVariables) {
        // The optional tells an unset variable apart from one that is set but empty.
        m_saved[name] =
            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    // The cache folder is named but not created.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path() + QStringLiteral("/.cache")));
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(desktop());
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    // Parent folders are created first, so writing into a new subfolder works.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray waitForCompleteFile(const QString& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray bytes = readAll(path);
        // A file counts as complete once it ends with a newline; it is polled every 20 ms, and an
        // empty result means the time ran out.
        if (bytes.endsWith('\n'))
            return bytes;
        QThread::msleep(20);
    }
    return {};
}
