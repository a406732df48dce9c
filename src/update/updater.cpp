#include "updater.h"

#include "replacement.h"
#include "update_answer.h"
#include "update_http_request.h"
#include "update_log_texts.h"
#include "update_signature.h"

#include "app/digests.h"
#include "app/settings_store.h"
#include "app/update_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxyFactory>

namespace {
// Version answers are short addresses; anything past this is not read.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
constexpr qint64 kBodyChunkBytes = 64 * 1024;
// A signature file is 64 bytes; a little more is read to notice a wrong one.
constexpr qsizetype kMaxSignatureBytes = 1024;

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
    const QString cache = appData + QStringLiteral("/cache");
    QDir().mkpath(cache);
    m_downloadPath = cache + downloadFileName;
    if (QFileInfo::exists(m_downloadPath))
        QFile::remove(m_downloadPath);
    m_installPath =
        appData + installSubfolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void CUpdater::CheckVersion(const QString& base, const QString& page, const QString& version)
{
    m_checkAddress = base + u'/' + page + version;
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
    UpdateHttpRequest request(m_network, address);
    if (!request.waitForResponse()) {
        LogDownloadException(request.errorString());
        return {};
    }
    WriteUpdateLog(UpdateLogText::HttpStatus(request.status()));
    if (request.status() >= 400)
        return {};
    return AnswerTextFromBody(ReadBodyUpTo(request, kMaxAnswerBytes));
}

void CUpdater::ExcuUpdate(const QString& address)
{
    WriteUpdateLog(UpdateLogText::DownloadAddress(address));
    qint64 total = 0;
    qint64 existing = 0;
    qint64 received = 0;
    {
        UpdateHttpRequest request(m_network, address);
        if (!request.waitForResponse()) {
            LogDownloadException(request.errorString());
            return;
        }
        WriteUpdateLog(UpdateLogText::HttpStatus(request.status()));
        if (request.status() >= 400)
            return;
        total = LeadingDecimal64(request.header("Content-Length"));
        WriteUpdateLog(UpdateLogText::ContentLength(total));

        QFile file(m_downloadPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            LogDownloadException(file.errorString());
            return;
        }
        existing = file.size();
        if (existing == total) {
            WriteUpdateLog(QString::fromUtf16(UpdateLogText::kAlreadyComplete));
            return;
        }
        for (;;) {
            const QByteArray chunk = request.readBody(kBodyChunkBytes);
            if (chunk.isEmpty())
                break;
            if (file.write(chunk) != chunk.size()) {
                LogDownloadException(file.errorString());
                return;
            }
            received += chunk.size();
        }
        if (!file.flush()) {
            LogDownloadException(file.errorString());
            return;
        }
    }
    // A body cut short leaves the file for the next run to delete.
    if (existing + received != total)
        return;
    WriteUpdateLog(UpdateLogText::FinishedSize(total));
    WriteUpdateLog(UpdateLogText::FinishedDigest(GetFileMd5(m_downloadPath)));
    if (!hasGoodSignature(address))
        return;
    QFile::setPermissions(m_downloadPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
    m_handOver(m_downloadPath, m_installPath);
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
