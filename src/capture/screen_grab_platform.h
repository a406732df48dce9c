#pragma once

#include "capture/screen_grab.h"

// One file per source behind grabWholeScreen().

// The whole screen from the X root window, at once.
ScreenGrabResult grabFromXServer(QScreen* screen);

// The whole screen through the desktop's screenshot portal; `done` comes
// from the event loop.
void grabFromPortal(QScreen* screen, QObject* context,
                    std::function<void(const ScreenGrabResult&)> done);
