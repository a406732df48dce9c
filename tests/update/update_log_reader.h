#pragma once

#include <QString>
#include <QStringList>

// The caller texts of every line of an update log, in order. A line whose
// frame (date, time, tab, "UpdateModule", tab, CR LF) is malformed comes back
// as "<malformed> " and the raw line, so a comparison shows it.
QStringList readUpdateLogTexts(const QString& path);

// The same for the update log of the current HOME.
QStringList readUpdateLogTexts();
