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

} // namespace UpdateLogText
