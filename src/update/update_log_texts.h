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

} // namespace UpdateLogText
