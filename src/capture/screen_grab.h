#pragma once

#include "capture/capture_failure.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QScreen;

// The part of the screen that a confirmed rectangle yields: what lies inside
// its one-pixel frame (the frame's left and top lines at left() and top(),
// its right and bottom lines at right() and bottom()), cut at the edges of a
// screen of `screenSize`. Empty when nothing of it is on the screen.
QRect grabArea(const QRect& selection, const QSize& screenSize);

// Where the pixels of the screen can be had.
enum class ScreenSource
{
    XServer, // the X root window: a plain X11 session
    Portal,  // the desktop's screenshot portal: on Wayland, where the X root
             // window (XWayland's) holds none of the native windows
};

// The source for a session with `environment` whose Qt platform plugin is
// `platformName`.
ScreenSource screenSourceOf(const QProcessEnvironment& environment, const QString& platformName);
// The source for this process now.
ScreenSource currentScreenSource();

// The whole of a screen as it showed, or why it could not be had.
struct ScreenGrabResult
{
    QImage picture; // device pixels, the screen's device pixel ratio
    std::optional<CaptureFailure> failure;
};

// Takes the whole of `screen` (the primary screen when none is given) from
// `source` and calls `done` once with the picture or the failure: before it
// returns for the X server, later from the event loop for the portal. No call
// comes once `context` is gone.
void grabWholeScreen(QScreen* screen, ScreenSource source, QObject* context,
                     std::function<void(const ScreenGrabResult&)> done);

// From the X server: the pixels of grabArea(selection) as `screen` shows them
// now (the primary screen when none is given). `selection` is in the screen's
// device pixels, counted from its top left corner, whatever Qt's scale; the
// picture holds those pixels one for one (ratio 1). A null image when nothing
// is on the screen.
QImage grabScreenRect(const QRect& selection, QScreen* screen = nullptr);
