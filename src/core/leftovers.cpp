/*
 * Sweeps stale temporaries from three folders: the user data folder, the settings file's folder
 * and the download file's folder. Each is matched by a prefix built from the name of the file the
 * temporary would replace. removeFrom turns each removed name into a full path in one shared list.
 */
#include "core/leftovers.h"

#include "core/settings_store.h"
#include "core/string_table.h"
#include "os/stale_temporaries.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
void removeFrom(const QString& folder, const QString& prefix, QStringList& removed)
{
    for (const QString& name : removeStaleTemporaries(folder, prefix))
        removed << folder + u'/' + name;
}
} // namespace

QStringList removeLauncherLeftovers()
{
    QStringList removed;
    const QFileInfo installed(QCoreApplication::applicationFilePath());
    const QFileInfo settings(settingsFilePath());
    const QFileInfo download(getAppDataDir() + QStringLiteral("/cache") +
                             loadString(IDS_DOWNLOAD_FILE));
    // chopped(1) drops getUserDataDir's trailing slash, so joining with '/' gives one separator.
    // This prefix starts with a dot; the other two do not.
    removeFrom(getUserDataDir().chopped(1), u'.' + installed.fileName() + u'.', removed);
    removeFrom(settings.absolutePath(), settings.fileName() + u'.', removed);
    removeFrom(download.absolutePath(), download.fileName() + u'.', removed);
    return removed;
}
