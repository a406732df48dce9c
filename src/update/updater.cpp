#include "update/updater.h"

#include "update/replacement.h"
#include "update/update_answer.h"
#include "update/update_http_request.h"
#include "update/update_job_lock.h"
#include "update/update_log_texts.h"
#include "update/update_signature.h"

#include "core/install.h"
#include "core/leftovers.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "core/version_compare.h"
#include "os/elf_version_note.h"
#include "os/free_space.h"
#include "os/new_file.h"
#include "os/private_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

void logDownloadException(const QString& message)
{
    writeExceptionToUpdateLog(QString::fromUtf16(UpdateLogText::kDownloadStep), message);
}

// Reads the rest of the body, keeping at most `limit` bytes.
QByteArray readBodyUpTo(UpdateHttpRequest& request, qsizetype limit)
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

qint64 downloadLimit()
{
    const qint64 limit = leadingDecimal64(
        readSetting(QStringLiteral("Update"), QStringLiteral("maxdownload"), QString()).toLatin1());
    return limit > 0 ? limit : kDefaultDownloadLimit;
}

QString writeFailureCause(int error)
{
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        return QStringLiteral("no space left on device");
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

Updater::Updater(const QString& downloadFileName, const QString& installSubfolder)
    : Updater(downloadFileName, installSubfolder, builtInUpdatePublicKey(), startReplacement)
{
}

Updater::Updater(const QString& downloadFileName, const QString& installSubfolder,
                 QByteArray publicKey, HandOver handOver)
    : m_publicKey(std::move(publicKey)), m_handOver(std::move(handOver)),
      m_installSubfolder(installSubfolder)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const QString appData = getAppDataDir();
    m_cacheFolder = appData + QStringLiteral("/cache");
    QDir().mkpath(m_cacheFolder);
    m_downloadPath = m_cacheFolder + downloadFileName;
    m_lock = std::make_unique<UpdateJobLock>(m_cacheFolder + QStringLiteral("/update.lock"));
    // The download of another running job is not ours to delete. A link at
    // the path is removed as a link, never followed.
    if (m_lock->isHeld()) {
        if (!m_lock->replacedEntry().isEmpty())
            writeUpdateLog(UpdateLogText::lockReplaced(m_lock->path(), m_lock->replacedEntry()));
        removeWithoutFollowing(m_downloadPath);
        for (const QString& leftover : removeLauncherLeftovers())
            writeUpdateLog(UpdateLogText::leftoverRemoved(leftover));
    }
    const QString running = QCoreApplication::applicationFilePath();
    m_installPath = appData + installSubfolder + QFileInfo(running).fileName();
    m_runningVersion = getFileVersionText(running);
}

Updater::~Updater() = default;

bool Updater::ownsTheJob()
{
    if (m_lock->isHeld())
        return true;
    if (m_lock->openError() != 0)
        writeUpdateLog(UpdateLogText::lockUnusable(m_lock->path(), m_lock->openError()));
    else
        writeUpdateLog(QString::fromUtf16(UpdateLogText::kAnotherUpdateRunning));
    writeUpdateLog(QString::fromLatin1(kLogSeparator));
    return false;
}

void Updater::checkVersion(const QString& base, const QString& page, const QString& version)
{
    m_checkAddress = base + u'/' + page + version;
    if (!ownsTheJob())
        return;
    m_runningVersion = version;
    const QString answer = httpGetText(m_checkAddress);
    writeUpdateLog(UpdateLogText::serverResponse(answer));
    if (isNoUpdateAnswer(answer)) {
        writeUpdateLog(QString::fromUtf16(UpdateLogText::kFinishUpdate));
        writeUpdateLog(QString::fromLatin1(kLogSeparator));
        return;
    }
    downloadUpdate(answer);
}

QString Updater::httpGetText(const QString& address)
{
    UpdateHttpRequest request(m_network, address, m_versionCheckLimit);
    if (!request.waitForResponse()) {
        logDownloadException(request.errorString());
        return {};
    }
    writeUpdateLog(UpdateLogText::httpStatus(request.status()));
    if (request.status() >= 400)
        return {};
    const QByteArray body = readBodyUpTo(request, kMaxAnswerBytes);
    // Only a whole answer counts: a cut one could be a shortened address.
    const QByteArray lengthHeader = request.header("Content-Length");
    const qint64 announced = lengthHeader.isEmpty() ? -1 : leadingDecimal64(lengthHeader);
    const bool full = body.size() == kMaxAnswerBytes;
    if (!full && (request.bodyWasCut() || (announced >= 0 && body.size() < announced))) {
        writeUpdateLog(
            UpdateLogText::versionAnswerIncomplete(body.size(), announced, request.errorString()));
        return {};
    }
    return answerTextFromBody(body);
}

void Updater::downloadUpdate(const QString& address)
{
    writeUpdateLog(UpdateLogText::downloadAddress(address));
    if (!ownsTheJob())
        return;
    // Checked and started through one file that nothing else can reach:
    // what runs is exactly what was checked.
    PrivateFile file(m_cacheFolder, QFileInfo(m_downloadPath).fileName() + u'.');
    if (!download(address, file))
        return;
    if (!file.finishWriting()) {
        writeUpdateLog(UpdateLogText::downloadFailed(writeFailureCause(file.error())));
        return;
    }
    const QByteArrayView bytes = file.bytes();
    writeUpdateLog(UpdateLogText::finishedSize(bytes.size()));
    writeUpdateLog(UpdateLogText::finishedDigest(
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())));
    if (!hasGoodSignature(address, bytes) || !isNewer(bytes))
        return;
    if (m_afterCheck)
        m_afterCheck();
    m_handOver(file, m_installPath);
}

bool Updater::download(const QString& address, PrivateFile& file)
{
    UpdateHttpRequest request(m_network, address);
    if (!request.waitForResponse()) {
        logDownloadException(request.errorString());
        return false;
    }
    writeUpdateLog(UpdateLogText::httpStatus(request.status()));
    if (request.status() >= 400)
        return false;
    const qint64 total = leadingDecimal64(request.header("Content-Length"));
    writeUpdateLog(UpdateLogText::contentLength(total));
    if (total <= 0) {
        writeUpdateLog(QString::fromUtf16(UpdateLogText::kAlreadyComplete));
        return false;
    }
    // Refused before the first byte: a size no launcher has, or more than the
    // disk can spare.
    if (const qint64 limit = downloadLimit(); total > limit) {
        writeUpdateLog(UpdateLogText::downloadLargerThanLimit(total, limit));
        return false;
    }
    if (const qint64 free = freeBytesIn(m_cacheFolder);
        free >= 0 && total > free - kFreeSpaceMargin) {
        writeUpdateLog(UpdateLogText::downloadNoSpace(total, free));
        return false;
    }
    if (!file.create()) {
        logDownloadException(QString::fromLocal8Bit(std::strerror(file.error())));
        return false;
    }
    for (;;) {
        const QByteArray chunk = request.readBody(kBodyChunkBytes);
        if (chunk.isEmpty())
            break;
        if (file.size() + chunk.size() > total) {
            writeUpdateLog(UpdateLogText::downloadFailed(
                QStringLiteral("larger than announced (%1 bytes)").arg(total)));
            return false;
        }
        if (!file.write(chunk)) {
            writeUpdateLog(UpdateLogText::downloadFailed(writeFailureCause(file.error())));
            return false;
        }
    }
    if (file.size() != total) {
        writeUpdateLog(UpdateLogText::downloadFailed(
            QStringLiteral("cut short after %1 of %2 bytes").arg(file.size()).arg(total)));
        return false;
    }
    // Not flushed: the file has no name, so after a crash nothing is left,
    // and the replacement flushes the installed copy. Waiting for the disk
    // here would only slow every update.
    return true;
}

// An older signed build is still signed: putting one back would bring back
// the faults it was replaced for, so only a newer version is installed.
bool Updater::isNewer(QByteArrayView bytes)
{
    const QString offered = elfVersionNoteOf(bytes).value_or(QString::fromLatin1(kNoVersionText));
    if (offered != QLatin1String(kNoVersionText) &&
        compareVersionTexts(offered, m_runningVersion) > 0)
        return true;
    writeUpdateLog(UpdateLogText::notNewer(offered, m_runningVersion));
    return false;
}

// Downloaded code is never started unchecked: the platform signs every
// offered executable, and the signature lies next to it.
bool Updater::hasGoodSignature(const QString& address, QByteArrayView bytes)
{
    Result<void> checked = succeeded();
    UpdateHttpRequest request(m_network, address + QStringLiteral(".sig"));
    if (!request.waitForResponse()) {
        checked = Failure{QStringLiteral("no signature: ") + request.errorString()};
    } else if (request.status() < 200 || request.status() > 299) {
        checked = Failure{QStringLiteral("no signature: HTTP status %1").arg(request.status())};
    } else {
        const QByteArray signature = readBodyUpTo(request, kMaxSignatureBytes);
        checked = checkUpdateSignature(bytes, signature, m_publicKey);
    }
    if (checked)
        return true;
    writeUpdateLog(UpdateLogText::signatureFailure(checked.reason()));
    return false;
}
