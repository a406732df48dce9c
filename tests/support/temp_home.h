#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

// Points HOME and the XDG folders at a fresh temporary folder for the life of
// the object and puts the old values back afterwards, so that no test ever
// touches the real profile of whoever runs it.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataHome() const { return path() + QStringLiteral("/.local/share"); }
    QString configHome() const { return path() + QStringLiteral("/.config"); }
    QString desktop() const { return path() + QStringLiteral("/Desktop"); }

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// Small file helpers for tests.
QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// The file's bytes once they end in a line break (another process is
// writing it), or empty after `timeoutMs`.
QByteArray waitForCompleteFile(const QString& path, int timeoutMs = 10000);
