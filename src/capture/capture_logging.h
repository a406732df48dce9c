#pragma once

#include <QLoggingCategory>

// The screenshot tool's account of what it does (grabs, clipboard, files);
// silent unless enabled with QT_LOGGING_RULES="kestrane.capture.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCapture)

// The mouse trace of the capture window (press, release, double click) and
// the clipboard line; silent unless enabled with
// QT_LOGGING_RULES="kestrane.capture.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCaptureTrace)
