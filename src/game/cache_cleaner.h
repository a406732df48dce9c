#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QThread;

// Empties the browser profile's cache folder on a worker thread, so that the
// window keeps painting and the game keeps running during a long deletion.
// The folder itself stays; entries named "desktop.ini" (in any case) stay
// with every folder above them; folders the owner may not change are opened
// up first; an entry that cannot be deleted stays and gives a trace line
// with its name and the error code. Nothing outside the folder is ever
// touched: links are removed as links, never followed (also when a folder is
// swapped for one during the cleaning), and mounts inside it are not entered
// (see FolderEmptier). One worker at a time: a start while one runs is
// refused, so two workers never race over the same files.
class CacheCleaner : public QObject
{
    Q_OBJECT
public:
    explicit CacheCleaner(QObject* parent = nullptr);
    // Waits for a running worker: it must not outlive the folder's owner.
    ~CacheCleaner() override;

    // Starts the worker over `folder` and returns at once; false, with
    // nothing started, while a worker still runs.
    bool start(const QString& folder);
    bool isRunning() const { return m_worker != nullptr; }

    // For tests only: called after a folder (its path) was listed and before
    // its subfolder (the name) is entered, to change the tree in that moment.
    using BeforeEntering = std::function<void(const QString& folder, const QString& subfolder)>;

    // The worker's job, on the calling thread: empties `folder` by the rules
    // above. False when the folder cannot be read or the cleaning had to stop.
    static bool cleanFolder(const QString& folder, const BeforeEntering& beforeEntering = {});

signals:
    // The worker has ended; emitted on the thread that owns the cleaner.
    void finished();

private:
    QThread* m_worker = nullptr;
};
