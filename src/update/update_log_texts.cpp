/*
 * Formats the update log lines from fixed texts and the values passed in. Each function only joins
 * or substitutes; none checks or changes its values. Numbers pass through QString::arg, so they
 * appear in plain decimal without grouping.
 */
#include "update/update_log_texts.h"

#include <cstring>

namespace UpdateLogText {

QString checkAddress(const QString& base, const QString& page, const QString& version)
{
    return base + u'\\' + page + version;
}

QString serverResponse(const QString& answer)
{
    return QStringLiteral("Server response check version msg:") + answer;
}

QString httpStatus(int status)
{
    return QStringLiteral("Http QueryInfoStatusCode:%1").arg(status);
}

QString downloadAddress(const QString& address)
{
    return QStringLiteral("ExcuUpdate,URL=") + address;
}

QString contentLength(qint64 total)
{
    return QStringLiteral("Content length:%1").arg(total);
}

QString finishedSize(qint64 total)
{
    return QStringLiteral("Finish download,file size=%1").arg(total);
}

QString finishedDigest(const QString& md5)
{
    return QStringLiteral("Finish download,file md5=") + md5;
}

QString installedDigest(const QString& md5)
{
    return QStringLiteral("Finish download,current file md5=") + md5;
}

QString updateSuccess(const QString& version)
{
    return QStringLiteral("Update success.Current Version:") + version;
}

QString updateFailure(long errorCode)
{
    return QStringLiteral("Update failure.Error Code:%1").arg(errorCode);
}

QString signatureFailure(const QString& reason)
{
    return QStringLiteral("Update signature check failed: ") + reason;
}

QString versionAnswerIncomplete(qint64 received, qint64 announced, const QString& error)
{
    // A negative announced size stands for none announced. For example, 512 and -1 give "512
    // bytes", while 512 and 2048 give "512 of 2048 bytes".
    const QString size = announced >= 0
                             ? QStringLiteral("%1 of %2 bytes").arg(received).arg(announced)
                             : QStringLiteral("%1 bytes").arg(received);
    // The two-string arg fills %1 and %2 in one pass, so a percent sign inside the error text is
    // not substituted again.
    return QStringLiteral("Version answer incomplete: %1 (%2)").arg(size, error);
}

QString downloadLargerThanLimit(qint64 announced, qint64 limit)
{
    // The chained arg calls fill %1 and then %2. For example, 5000 and 4096 give "Download
    // refused: 5000 bytes is larger than the limit of 4096 bytes".
    return QStringLiteral("Download refused: %1 bytes is larger than the limit of %2 bytes")
        .arg(announced)
        .arg(limit);
}

QString downloadNoSpace(qint64 announced, qint64 freeBytes)
{
    return QStringLiteral(
               "Download refused: no space left on device (%1 bytes announced, %2 bytes free)")
        .arg(announced)
        .arg(freeBytes);
}

QString downloadFailed(const QString& cause)
{
    return QStringLiteral("Download failed: ") + cause;
}

QString notNewer(const QString& offered, const QString& running)
{
    // The offered version fills %1 and the running version fills %2, in one pass.
    return QStringLiteral("Update refused: version %1 is not newer than the running version %2")
        .arg(offered, running);
}

QString lockReplaced(const QString& path, const QString& entry)
{
    return QStringLiteral("Update lock %1 was not a regular file (%2): replaced by a new lock file")
        .arg(path, entry);
}

QString lockUnusable(const QString& path, int error)
{
    // error is a system error code; its message comes from strerror, decoded with the local 8-bit
    // encoding.
    return QStringLiteral("Update lock %1 cannot be used: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

QString leftoverRemoved(const QString& path)
{
    return QStringLiteral("Removed a temporary file left by an interrupted write: ") + path;
}

} // namespace UpdateLogText
