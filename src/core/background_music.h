#pragma once

#include <QFuture>
#include <QString>

// Starts playing the clip once, without waiting. Whether a sound server
// answers is asked off the main thread, and the clip starts only when one
// does: a machine without sound output, or without the file, stays silent.
// The application holds one player at most; a second call starts the clip
// again on it. The future finishes once the clip started or was left out.
QFuture<void> playBackgroundMusic(const QString& path);
