#include "update_process.h"

#include "update_log_texts.h"
#include "updater.h"

#include "app/digests.h"
#include "app/string_table.h"
#include "app/update_log.h"
#include "os/process_start.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

void TrimUpdateLog()
{
    const QFileInfo log(UpdateLogPath());
    if (log.exists() && log.size() > kUpdateLogSizeLimit)
        QFile::remove(log.filePath());
}

bool StartUpdateProcessFrom(const QString& executable)
{
    TrimUpdateLog();
    WriteUpdateLog(QString::fromLatin1(kLogSeparator));
    WriteUpdateLog(QString::fromUtf16(UpdateLogText::kBeginUpdate));
    return StartProcess(executable, QStringLiteral("-d"));
}

void StartUpdateProcess()
{
    StartUpdateProcessFrom(QCoreApplication::applicationFilePath());
}

void RunUpdateJob()
{
    CUpdater updater(LoadString(IDS_DOWNLOAD_FILE), LoadString(IDS_INSTALL_SUBFOLDER));
    const QString base = LoadString(IDS_VERSION_SERVICE);
    const QString page = LoadString(IDS_VERSION_PAGE);
    const QString version = GetFileVersionText(QCoreApplication::applicationFilePath());
    WriteUpdateLog(UpdateLogText::CheckAddress(base, page, version));
    updater.CheckVersion(base, page, version);
}
