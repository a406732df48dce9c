#pragma once

#include <QString>

// Opens a web address (http or https only: user ids and server numbers come
// from pages and must not turn it into anything else) in the system's
// browser. Anything else, or no browser that starts, is a warning of `step`
// on the game window's logging category.
void openInSystemBrowser(const QString& address, const QString& step);
