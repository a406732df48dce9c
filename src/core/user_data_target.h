#pragma once

#include "os/result.h"

#include <QString>

// Replace and removal modes read their target from the command line, which
// anyone can write. Only a file directly in the user data folder may be
// replaced or removed: the result is the file to write, its folder resolved.
// A folder that does not exist fails with ENOENT, any other place EACCES
// (the failure's code, its reason the system's text for it).
Result<QString> checkReplaceTarget(const QString& target, const QString& userDataDir);
