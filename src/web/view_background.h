#pragma once

#include <QColor>

class QRect;
class QWidget;

// The colour `host` shows at the middle of `area` (its own coordinates):
// its background picture's pixel there, else its plain background colour.
// A page view takes it as its background so that nothing white flashes
// before the page has painted.
QColor windowColourUnder(const QWidget& host, const QRect& area);
