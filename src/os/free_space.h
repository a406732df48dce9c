#pragma once

#include <QString>

// Bytes free for this user in the folder's file system; -1 when unknown.
qint64 freeBytesIn(const QString& folder);
