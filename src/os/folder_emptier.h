#pragma once

#include "os/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Empties a folder and never acts outside it. Every step goes through an open
// handle of the folder it works in (openat, unlinkat, statx), never through
// a path: a link is removed as a link, a folder swapped for a link while the
// walk runs is not followed, and a folder on another mount (a bind mount,
// another file system) is not entered. The folder itself stays.
//
// Any depth, in bounded resources: the walk holds one handle, of the folder
// it is in, and goes back up through "..", checking that it arrives in the
// very folder it came from (device and inode); a folder moved elsewhere
// during the walk ends it there. Per level it keeps the folder's name and
// the names of the subfolders still to empty, never a path, so neither the
// file-handle limit nor the path-length limit bounds the depth.
class FolderEmptier
{
public:
    struct Rules
    {
        // Entries so named stay, and with them every folder above them.
        std::function<bool(const QByteArray& name)> keeps;
        // A folder is about to be emptied (the top one included).
        std::function<void(const FolderEmptier&)> entering;
        // An entry of the current folder could not be deleted: the system's code.
        std::function<void(const FolderEmptier&, const QByteArray& name, int error)> notDeleted;
        // For tests: the current folder was listed and its subfolder `name` is
        // about to be entered; lets a test change the tree in that moment.
        std::function<void(const FolderEmptier&, const QByteArray& name)> beforeEntering;
    };

    FolderEmptier(QString folder, Rules rules);
    ~FolderEmptier();
    FolderEmptier(const FolderEmptier&) = delete;
    FolderEmptier& operator=(const FolderEmptier&) = delete;

    // Empties the folder by the rules, once. Fails, saying why, when it
    // cannot be opened or the walk had to stop.
    Result<void> run();

    // The path of the folder being emptied, for messages only: built on
    // demand, never used to reach a file.
    QString currentFolder() const;

private:
    // What a handle is open on.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        quint64 mountId = 0;
        bool hasMountId = false;
        bool mountRoot = false;
    };

    struct Level
    {
        std::string name; // in the folder above; empty for the top folder
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<std::string> subfolders; // still to empty, the next one last
        bool keepsSomething = false;         // so it cannot be removed
    };

    static bool identify(int fd, Identity* out);
    bool listCurrent();
    void enter(const std::string& name);
    Result<void> leave();
    int openSubfolder(const std::string& name, Identity* found) const;
    void removeEntry(const std::string& name);
    void removeFolderEntry(const std::string& name);
    void notDeleted(const std::string& name, int error);

    QString m_folder;
    Rules m_rules;
    std::vector<Level> m_levels;
    int m_fd = -1; // the deepest level's folder
    dev_t m_device = 0;
    quint64 m_mountId = 0;
    bool m_hasMountId = false;
};
