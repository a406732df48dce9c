#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// Runs xdotool with `arguments`, the way a player's keys, clicks and window
// changes reach the X server. Bounded: a run that hangs is killed. True when
// it ran and succeeded; its standard output goes to `output` when given.
bool xdotool(const QStringList& arguments, QString* output = nullptr);

// Where the X window `windowId` is on the screen; an empty rectangle when
// xdotool cannot tell.
QRect xWindowGeometry(const QString& windowId);
