#pragma once

#include <QFont>

// The font of text the skinned windows draw themselves: family "arial" when
// the system has it, else the generic sans-serif family, sized in pixels.
QFont arialFont(int pixelSize, bool bold = false);
