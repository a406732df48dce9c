#pragma once

// How the end-to-end tests play the uninstall: where to click on its page,
// the prompt's trace and its windows. Shared by the per-user uninstall test
// and the packaged launcher's run (tests/package).
#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>

#include <optional>

inline constexpr int kPageTimeoutMs = 90000; // a page load on a busy machine
inline constexpr QSize kWindowSize(530, 422);

// Where the middle of element `id` is when `url` is shown at `size`: the
// uninstall window shows its page over its whole client area, so this is
// where the player clicks in the window.
std::optional<QPoint> elementCentre(const QString& url, const QString& id, const QSize& size);

// Reads the program's error output until `text` shows up, the program ends
// or the time is up.
bool waitForErrorOutput(QProcess& process, const QByteArray& text, QByteArray* seen, int timeoutMs);

// A visible X window titled `title`, waited for at most 30 s; empty if none.
QString findVisibleWindow(const QString& title);
