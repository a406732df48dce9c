#pragma once

#include <QImage>

// The whole X screen as ImageMagick's import reads it, without Qt: what the
// X server shows, in device pixels, as RGB32. A null picture when import
// fails or hangs.
QImage xScreen();
