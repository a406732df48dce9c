#pragma once

#include <QString>

// Why the screenshot tool ended without a picture. Each ends the tool with
// its own message; none of them lets the player believe the picture was copied.
enum class CaptureFailure
{
    NoPortal,       // the desktop offers no screenshot portal
    Refused,        // the portal answered that the request was cancelled
    PortalError,    // the portal failed, or went away before it answered
    NoFile,         // the portal's answer named no local picture file
    UnreadableFile, // the named file is missing or holds no picture
    EmptyPicture,   // the grab gave no pixels
    NotCopied,      // the clipboard did not take the picture
};

// The player's message for `failure`, in the launcher's language.
QString captureFailureText(CaptureFailure failure);
