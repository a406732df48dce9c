#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class QWidget;

// Puts `picture` on the system clipboard as an image. The launcher keeps
// running, so it stays there to be pasted. False when the clipboard did not
// take it (no clipboard, or the window system refused this program).
bool putOnClipboard(const QImage& picture);

// Asks where to save `picture` (a save dialog proposing the name made from
// `now`, bitmap files first, asking before it replaces a file, adding ".bmp"
// to a name without extension) and writes it there as a Windows bitmap. A
// place that cannot be written is told of and the dialog comes again.
// Returns the path written, or empty when the player cancelled.
QString saveScreenshotAs(const QImage& picture,
                         const QDateTime& now = QDateTime::currentDateTime());
