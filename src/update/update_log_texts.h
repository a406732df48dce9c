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
QString CheckAddress(const QString& base, const QString& page, const QString& version);
QString ServerResponse(const QString& answer);
QString HttpStatus(int status);
QString DownloadAddress(const QString& address);
QString ContentLength(qint64 total);
QString FinishedSize(qint64 total);
QString FinishedDigest(const QString& md5);
QString InstalledDigest(const QString& md5);
QString UpdateSuccess(const QString& version);
QString UpdateFailure(long errorCode);
QString SignatureFailure(const QString& reason);

// Refusals that keep a bad or hostile answer from doing harm.
inline constexpr char16_t kAnotherUpdateRunning[] = u"Another update is running, exit";
QString VersionAnswerIncomplete(qint64 received, qint64 announced, const QString& error);
QString DownloadLargerThanLimit(qint64 announced, qint64 limit);
QString DownloadNoSpace(qint64 announced, qint64 freeBytes);
QString DownloadFailed(const QString& cause);
QString NotNewer(const QString& offered, const QString& running);

} // namespace UpdateLogText
