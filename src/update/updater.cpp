#include "updater.h"

#include "download_file.h"
#include "replacement.h"
#include "update_answer.h"
#include "update_http_request.h"
#include "update_log_texts.h"
#include "update_job_lock.h"
#include "update_signature.h"

#include "app/digests.h"
#include "app/install.h"
#include "app/settings_store.h"
#include "app/update_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxyFactory>

#include <cerrno>
#include <cstring>

namespace {
// Version answers are short addresses; anything past this is not read.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
constexpr qint64 kBodyChunkBytes = 64 * 1024;
// A signature file is 64 bytes; a little more is read to notice a wrong one.
constexpr qsizetype kMaxSignatureBytes = 1024;
// A launcher is a few megabytes; an announced size past this is no launcher.
// The settings file may raise it: [Update] maxdownload=<bytes>.
constexpr qint64 kDefaultDownloadLimit = 512LL * 1024 * 1024;
// Room left on the disk after a download, so that the settings, the log and
// the replacement still fit.
constexpr qint64 kFreeSpaceMargin = 64LL * 1024 * 1024;

void LogDownloadException(const QString& message)
{
    WriteExceptionToUpdateLog(QString::fromUtf16(UpdateLogText::kDownloadStep), message);
}

// Reads the rest of the body, keeping at most `limit` bytes.
QByteArray ReadBodyUpTo(UpdateHttpRequest& request, qsizetype limit)
{
    QByteArray body;
    while (body.size() < limit) {
        const QByteArray chunk = request.readBody(limit - body.size());
        if (chunk.isEmpty())
            break;
        body += chunk;
    }
    return body;
}

qint64 DownloadLimit()
{
    const qint64 limit = LeadingDecimal64(
        ReadSetting(QStringLiteral("Update"), QStringLiteral("maxdownload"), QString()).toLatin1());
    return limit > 0 ? limit : kDefaultDownloadLimit;
}

QString WriteFailureCause(int error)
{
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        return QStringLiteral("no space left on device");
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

CUpdater::CUpdater(const QString& downloadFileName, const QString& installSubfolder)
    : CUpdater(downloadFileName, installSubfolder, BuiltInUpdatePublicKey(), StartReplacement)
{
}

CUpdater::CUpdater(const QString& downloadFileName, const QString& installSubfolder,
                   QByteArray publicKey, HandOver handOver)
    : m_publicKey(std::move(publicKey)), m_handOver(std::move(handOver)),
      m_installSubfolder(installSubfolder)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const QString appData = GetAppDataDir();
    m_cacheFolder = appData + QStringLiteral("/cache");
    QDir().mkpath(m_cacheFolder);
    m_downloadPath = m_cacheFolder + downloadFileName;
    m_lock = std::make_unique<UpdateJobLock>(m_cacheFolder + QStringLiteral("/update.lock"));
    // The download of another running job is not ours to delete. A link at
    // the path is removed as a link, never followed.
    if (m_lock->isHeld())
        RemoveWithoutFollowing(m_downloadPath);
    const QString running = QCoreApplication::applicationFilePath();
    m_installPath = appData + installSubfolder + QFileInfo(running).fileName();
    m_runningVersion = GetFileVersionText(running);
}

CUpdater::~CUpdater() = default;

bool CUpdater::ownsTheJob()
{
    if (m_lock->isHeld())
        return true;
    WriteUpdateLog(QString::fromUtf16(UpdateLogText::kAnotherUpdateRunning));
    WriteUpdateLog(QString::fromLatin1(kLogSeparator));
    return false;
}

void CUpdater::CheckVersion(const QString& base, const QString& page, const QString& version)
{
    m_checkAddress = base + u'/' + page + version;
    if (!ownsTheJob())
        return;
    m_runningVersion = version;
    const QString answer = HttpGetText(m_checkAddress);
    WriteUpdateLog(UpdateLogText::ServerResponse(answer));
    if (IsNoUpdateAnswer(answer)) {
        WriteUpdateLog(QString::fromUtf16(UpdateLogText::kFinishUpdate));
        WriteUpdateLog(QString::fromLatin1(kLogSeparator));
        return;
    }
    ExcuUpdate(answer);
}

QString CUpdater::HttpGetText(const QString& address)
{
    UpdateHttpRequest request(m_network, address, m_versionCheckLimit);
    if (!request.waitForResponse()) {
        LogDownloadException(request.errorString());
        return {};
    }
    WriteUpdateLog(UpdateLogText::HttpStatus(request.status()));
    if (request.status() >= 400)
        return {};
    const QByteArray body = ReadBodyUpTo(request, kMaxAnswerBytes);
    // Only a whole answer counts: a cut one could be a shortened address.
    const QByteArray lengthHeader = request.header("Content-Length");
    const qint64 announced = lengthHeader.isEmpty() ? -1 : LeadingDecimal64(lengthHeader);
    const bool full = body.size() == kMaxAnswerBytes;
    if (!full && (request.bodyWasCut() || (announced >= 0 && body.size() < announced))) {
        WriteUpdateLog(
            UpdateLogText::VersionAnswerIncomplete(body.size(), announced, request.errorString()));
        return {};
    }
    return AnswerTextFromBody(body);
}

void CUpdater::ExcuUpdate(const QString& address)
{
    WriteUpdateLog(UpdateLogText::DownloadAddress(address));
    if (!ownsTheJob())
        return;
    if (!download(address))
        return;
    WriteUpdateLog(UpdateLogText::FinishedSize(QFileInfo(m_downloadPath).size()));
    WriteUpdateLog(UpdateLogText::FinishedDigest(GetFileMd5(m_downloadPath)));
    if (!hasGoodSignature(address) || !isNewer()) {
        RemoveWithoutFollowing(m_downloadPath);
        return;
    }
    QFile::setPermissions(m_downloadPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
    m_handOver(m_downloadPath, m_installPath);
}

bool CUpdater::download(const QString& address)
{
    UpdateHttpRequest request(m_network, address);
    if (!request.waitForResponse()) {
        LogDownloadException(request.errorString());
        return false;
    }
    WriteUpdateLog(UpdateLogText::HttpStatus(request.status()));
    if (request.status() >= 400)
        return false;
    const qint64 total = LeadingDecimal64(request.header("Content-Length"));
    WriteUpdateLog(UpdateLogText::ContentLength(total));
    if (total <= 0) {
        WriteUpdateLog(QString::fromUtf16(UpdateLogText::kAlreadyComplete));
        return false;
    }
    // Refused before the first byte: a size no launcher has, or more than the
    // disk can spare.
    if (const qint64 limit = DownloadLimit(); total > limit) {
        WriteUpdateLog(UpdateLogText::DownloadLargerThanLimit(total, limit));
        return false;
    }
    if (const qint64 free = FreeBytesIn(m_cacheFolder); free >= 0 && total > free - kFreeSpaceMargin) {
        WriteUpdateLog(UpdateLogText::DownloadNoSpace(total, free));
        return false;
    }
    DownloadFile file(m_downloadPath); // deleted again unless kept whole
    if (!file.create()) {
        LogDownloadException(QString::fromLocal8Bit(std::strerror(file.error())));
        return false;
    }
    for (;;) {
        const QByteArray chunk = request.readBody(kBodyChunkBytes);
        if (chunk.isEmpty())
            break;
        if (file.size() + chunk.size() > total) {
            WriteUpdateLog(UpdateLogText::DownloadFailed(
                QStringLiteral("larger than announced (%1 bytes)").arg(total)));
            return false;
        }
        if (!file.write(chunk)) {
            WriteUpdateLog(UpdateLogText::DownloadFailed(WriteFailureCause(file.error())));
            return false;
        }
    }
    if (file.size() != total) {
        WriteUpdateLog(UpdateLogText::DownloadFailed(
            QStringLiteral("cut short after %1 of %2 bytes").arg(file.size()).arg(total)));
        return false;
    }
    if (!file.keep()) {
        WriteUpdateLog(UpdateLogText::DownloadFailed(WriteFailureCause(file.error())));
        return false;
    }
    return true;
}

// An older signed build is still signed: putting one back would bring back
// the faults it was replaced for, so only a newer version is installed.
bool CUpdater::isNewer()
{
    const QString offered = GetFileVersionText(m_downloadPath);
    if (offered != QLatin1String(kNoVersionText)
        && CompareVersionTexts(offered, m_runningVersion) > 0)
        return true;
    WriteUpdateLog(UpdateLogText::NotNewer(offered, m_runningVersion));
    return false;
}

// Downloaded code is never started unchecked: the platform signs every
// offered executable, and the signature lies next to it.
bool CUpdater::hasGoodSignature(const QString& address)
{
    QString reason;
    UpdateHttpRequest request(m_network, address + QStringLiteral(".sig"));
    if (!request.waitForResponse()) {
        reason = QStringLiteral("no signature: ") + request.errorString();
    } else if (request.status() < 200 || request.status() > 299) {
        reason = QStringLiteral("no signature: HTTP status %1").arg(request.status());
    } else {
        const QByteArray signature = ReadBodyUpTo(request, kMaxSignatureBytes);
        reason = CheckUpdateSignature(m_downloadPath, signature, m_publicKey);
    }
    if (reason.isEmpty())
        return true;
    WriteUpdateLog(UpdateLogText::SignatureFailure(reason));
    return false;
}
