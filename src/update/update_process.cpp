/*
 * Starts and runs update mode: startUpdateProcessFrom trims the log, logs a separator and the
 * start of a run, then launches the executable with "-d" without waiting; runUpdateJob logs the
 * check address and asks the version service through an Updater, sending the running file's
 * version.
 */
#include "update/update_process.h"

#include "update/update_log_texts.h"
#include "update/updater.h"

#include "core/digests.h"
#include "core/string_table.h"
#include "core/update_log.h"
#include "os/elf_version_note.h"
#include "os/process_start.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void trimUpdateLog()
{
    const QFileInfo log(updateLogPath());
    // The log is deleted whole rather than shortened; a missing log is left alone.
    if (log.exists() && log.size() > kUpdateLogSizeLimit)
        QFile::remove(log.filePath());
}

bool startUpdateProcessFrom(const QString& executable)
{
    trimUpdateLog();
    writeUpdateLog(QString::fromLatin1(kLogSeparator));
    writeUpdateLog(QString::fromUtf16(UpdateLogText::kBeginUpdate));
    return startProcess(executable, QStringLiteral("-d"));
}

void startUpdateProcess()
{
    startUpdateProcessFrom(QCoreApplication::applicationFilePath());
}

void runUpdateJob()
{
    Updater updater(loadString(IDS_DOWNLOAD_FILE), loadString(IDS_INSTALL_SUBFOLDER));
    const QString base = loadString(IDS_VERSION_SERVICE);
    const QString page = loadString(IDS_VERSION_PAGE);
    const QString version = getFileVersionText(QCoreApplication::applicationFilePath());
    writeUpdateLog(UpdateLogText::checkAddress(base, page, version));
    updater.checkVersion(base, page, version);
}
