#pragma once

#include <QString>
#include <QStringList>

// Removes from `folder` the temporaries named `prefix`XXXXXX (see
// LockedTemporary) that a writer left behind when it was killed: regular
// files of this user whose lock nobody holds. A live writer's temporary is
// locked and stays; links, folders, other files and other users' files are
// never touched. Returns the names it removed.
QStringList removeStaleTemporaries(const QString& folder, const QString& prefix);
