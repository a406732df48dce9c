#pragma once

#include <QString>

// A small tmpfs of `bytes` mounted over `folder` in a mount namespace of this
// test process alone, so a test can fill a real file system (ENOSPC) without
// touching the machine's. Needs root (or a user namespace with mount rights);
// otherwise isMounted() is false and whyNot() says why, for the test to skip.
class PrivateTmpfs
{
public:
    PrivateTmpfs(const QString& folder, qint64 bytes);
    ~PrivateTmpfs();
    PrivateTmpfs(const PrivateTmpfs&) = delete;
    PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

    // Writes a filler file until the file system is full; true when it is.
    bool fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};
