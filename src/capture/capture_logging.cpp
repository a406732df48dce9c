/*
 * Defines both capture categories; each logs only warnings and above by default.
 */
#include "capture/capture_logging.h"

Q_LOGGING_CATEGORY(lcCapture, "kestrane.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCaptureTrace, "kestrane.capture.trace", QtWarningMsg)
