#pragma once

#include <QString>

// Starts playing the clip once, without waiting. A machine without sound
// output, or without the file, stays silent.
void playBackgroundMusic(const QString& path);
