#pragma once

#include "os/file_lock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

// One launcher in normal mode per player and data folder. The first start
// holds a lock file and listens on a local socket beside it; a later start
// finds the lock held, asks the holder over the socket to come to the front,
// and ends. The kernel drops the lock with its holder however that ends, and
// a new holder replaces a socket that a crashed one left behind.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Start
    {
        First,      // this process holds the lock (or none could be had: see claim)
        HandedOver, // the running launcher took the request to come forward
        NoAnswer,   // a launcher holds the lock but never answered
    };

    // `folder` holds the lock file `<name>.lock` and the socket `<name>.socket`.
    SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or asks its holder to come forward. A holder that is
    // still starting (or ending) gets up to `waitMs` to answer or to let go.
    // Where no lock file can be made at all, the start is let through as the
    // first: the player still plays.
    Start claim(int waitMs);

    // The first start, once it has an application object: answers later
    // starts from now on. False when the socket could not be set up.
    bool listen();
    // No later start is answered any more (the windows it would bring
    // forward are going).
    void stopListening();

    QString lockPath() const { return m_folder + u'/' + m_name + QStringLiteral(".lock"); }
    QString socketPath() const { return m_folder + u'/' + m_name + QStringLiteral(".socket"); }

    // The request a later start sends and the answer it waits for.
    static constexpr char kRequest[] = "forward\n";
    static constexpr char kAnswer[] = "done\n";

signals:
    // A later start asked for the launcher's window to come to the front.
    void comeForwardRequested();

private:
    bool askHolderToComeForward(int waitMs) const;
    void answer(QLocalSocket* socket);

    QString m_folder;
    QString m_name;
    std::unique_ptr<FileLock> m_lock;
    QLocalServer m_server;
};

// The per-user folder for the lock and the socket ($XDG_RUNTIME_DIR), and a
// name of the launcher for the user data folder it runs on, so launchers on
// different data folders never meet.
QString singleInstanceFolder();
QString singleInstanceName(const QString& userDataFolder);
