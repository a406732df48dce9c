#pragma once

#include <QStringList>

// Removes the temporaries a killed writer of this launcher left behind: a
// replacement's ".<launcher>.XXXXXX" beside the installed launcher, a
// settings save's "systemset.ini.XXXXXX", a download's "qytmp20.exe.XXXXXX".
// Only files no live writer holds go (see removeStaleTemporaries). Returns
// the paths removed.
QStringList removeLauncherLeftovers();
