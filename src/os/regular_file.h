#pragma once

#include <QByteArray>
#include <QString>

// A regular file opened by path for reading, for a read-modify-write that
// must neither block on what sits at the path nor lose another writer's
// change. The open never waits (a FIFO with no writer, a device), and what
// was opened is checked on the open file itself, so nothing can be swapped
// in between a check and the open. Closing it releases its lock.
class RegularFile
{
public:
    enum class State
    {
        Open,
        Missing,    // nothing at the path (or a dangling link)
        NotRegular, // a FIFO, a device, a socket or a folder
        Failed      // could not be opened: error() tells why
    };
    enum class Create
    {
        No,
        IfMissing // an empty file, for a writer that needs something to lock
    };

    RegularFile(const QString& path, Create create);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    State state() const { return m_state; }
    // The system's error number of a failed open or read.
    int error() const { return m_error; }

    // Waits for an exclusive advisory lock on this file, as long as another
    // holder keeps it. Every writer of the file takes it before reading.
    bool lockExclusive();
    // Whether the path still names this very file. A writer that replaces
    // the file by renaming a new one over it leaves a waiter holding the old
    // one, which must then open the path again.
    bool isStillAtPath() const;
    // The whole file from its start; false (with error()) when a read fails.
    bool readAll(QByteArray& bytes);

private:
    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::Failed;
    int m_error = 0;
};
