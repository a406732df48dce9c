#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// The proposed name of a screenshot taken at `localTime`: year, month, day,
// hour, minute and second one after another, none of them padded, and
// ".bmp" (9:05:03 on 27 October 2014 gives "20141027953.bmp").
QString screenshotFileName(const QDateTime& localTime);

// Writes `picture` to `path` as a Windows bitmap, whatever the path's
// extension says. The file is whole or untouched: it appears only once every
// byte is written. On failure `error` (when given) tells why.
bool saveBitmapFile(const QImage& picture, const QString& path, QString* error = nullptr);
