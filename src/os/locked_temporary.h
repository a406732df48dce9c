#pragma once

#include <QString>
#include <QStringView>

#include <sys/types.h>

// The launcher's temporaries are named `prefix` and six random letters or
// digits, in the folder of the file they will replace. Whoever writes one
// holds an exclusive lock on it for as long as it exists under that name, so
// that a sweep of leftovers (removeStaleTemporaries) never takes a live one.
inline constexpr int kTemporarySuffixLength = 6;

bool isTemporaryName(QStringView name, QStringView prefix);

// A new, locked temporary `folder`/`prefix`XXXXXX, created with O_EXCL (never
// through a link) with `mode` less the umask. Deleted when the object goes,
// unless it was renamed into place.
class LockedTemporary
{
public:
    LockedTemporary(const QString& folder, const QString& prefix, mode_t mode);
    ~LockedTemporary();
    LockedTemporary(const LockedTemporary&) = delete;
    LockedTemporary& operator=(const LockedTemporary&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    // The system's error code of the first failure, 0 while none.
    int error() const { return m_error; }

    bool write(const char* bytes, qint64 size);
    // Flushes the bytes to the disk, sets `mode` and renames the temporary
    // over `target`; on failure it is removed and error() says why.
    bool commitAs(const QString& target, mode_t mode);

private:
    bool fail(int code);

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_renamed = false;
};
