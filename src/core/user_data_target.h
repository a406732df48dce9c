#pragma once

#include <QString>

struct ReplaceTarget
{
    QString path;  // the file to write, its folder resolved; empty when refused
    int error = 0; // the system's error code when refused
};

// Replace and removal modes read their target from the command line, which
// anyone can write. Only a file directly in the user data folder may be
// replaced or removed: a folder that does not exist gives ENOENT, any other
// place EACCES.
ReplaceTarget checkReplaceTarget(const QString& target, const QString& userDataDir);
