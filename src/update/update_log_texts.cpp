#include "update_log_texts.h"

namespace UpdateLogText {

QString CheckAddress(const QString& base, const QString& page, const QString& version)
{
    return base + u'\\' + page + version;
}

QString ServerResponse(const QString& answer)
{
    return QStringLiteral("Server response check version msg:") + answer;
}

QString HttpStatus(int status)
{
    return QStringLiteral("Http QueryInfoStatusCode:%1").arg(status);
}

QString DownloadAddress(const QString& address)
{
    return QStringLiteral("ExcuUpdate,URL=") + address;
}

QString ContentLength(qint64 total)
{
    return QStringLiteral("Content length:%1").arg(total);
}

QString FinishedSize(qint64 total)
{
    return QStringLiteral("Finish download,file size=%1").arg(total);
}

QString FinishedDigest(const QString& md5)
{
    return QStringLiteral("Finish download,file md5=") + md5;
}

QString InstalledDigest(const QString& md5)
{
    return QStringLiteral("Finish download,current file md5=") + md5;
}

QString UpdateSuccess(const QString& version)
{
    return QStringLiteral("Update success.Current Version:") + version;
}

QString UpdateFailure(long errorCode)
{
    return QStringLiteral("Update failure.Error Code:%1").arg(errorCode);
}

QString SignatureFailure(const QString& reason)
{
    return QStringLiteral("Update signature check failed: ") + reason;
}

QString VersionAnswerIncomplete(qint64 received, qint64 announced, const QString& error)
{
    const QString size = announced >= 0 ? QStringLiteral("%1 of %2 bytes").arg(received).arg(announced)
                                        : QStringLiteral("%1 bytes").arg(received);
    return QStringLiteral("Version answer incomplete: %1 (%2)").arg(size, error);
}

QString DownloadLargerThanLimit(qint64 announced, qint64 limit)
{
    return QStringLiteral("Download refused: %1 bytes is larger than the limit of %2 bytes")
        .arg(announced)
        .arg(limit);
}

QString DownloadNoSpace(qint64 announced, qint64 freeBytes)
{
    return QStringLiteral("Download refused: no space left on device (%1 bytes announced, %2 bytes free)")
        .arg(announced)
        .arg(freeBytes);
}

QString DownloadFailed(const QString& cause)
{
    return QStringLiteral("Download failed: ") + cause;
}

QString NotNewer(const QString& offered, const QString& running)
{
    return QStringLiteral("Update refused: version %1 is not newer than the running version %2")
        .arg(offered, running);
}

} // namespace UpdateLogText
