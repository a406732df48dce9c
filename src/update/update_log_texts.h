#pragma once

#include <QString>

// The texts the update chain writes to the update log. Operators and support
// scripts read these lines, so they stay exactly as they are.
namespace UpdateLogText {

inline constexpr char16_t kBeginUpdate[] = u"Begin Update\uFF1A-d"; // full-width colon
inline constexpr char16_t kFinishUpdate[] = u"Finish Update.";
inline constexpr char16_t kDownloadStep[] = u"Try Download File";
inline constexpr char16_t kAlreadyComplete[] =
    u"ERROR!Before download dwFileSize == dwToatlSize,exit";

// The version check address as the update mode records it, base and page
// joined by a backslash (the request itself joins them with a slash).
QString checkAddress(const QString& base, const QString& page, const QString& version);
QString serverResponse(const QString& answer);
QString httpStatus(int status);
QString downloadAddress(const QString& address);
QString contentLength(qint64 total);
QString finishedSize(qint64 total);
QString finishedDigest(const QString& md5);
QString installedDigest(const QString& md5);
QString updateSuccess(const QString& version);
QString updateFailure(long errorCode);
QString signatureFailure(const QString& reason);

// Refusals that keep a bad or hostile answer from doing harm.
inline constexpr char16_t kAnotherUpdateRunning[] = u"Another update is running, exit";
QString versionAnswerIncomplete(qint64 received, qint64 announced, const QString& error);
QString downloadLargerThanLimit(qint64 announced, qint64 limit);
QString downloadNoSpace(qint64 announced, qint64 freeBytes);
QString downloadFailed(const QString& cause);
QString notNewer(const QString& offered, const QString& running);

// Upkeep the job does before it starts.
QString lockReplaced(const QString& path, const QString& entry);
QString lockUnusable(const QString& path, int error);
QString leftoverRemoved(const QString& path);

} // namespace UpdateLogText
