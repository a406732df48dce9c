#pragma once

#include <QImage>
#include <QProcess>
#include <QString>

class QWidget;

// openbox on the test's own display for the life of the object, with its
// default theme: window frames with title bars, focus and stacking as a
// player's desktop has them. Check isReady() after constructing; the
// destructor stops it.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // openbox runs and frames the windows mapped from now on.
    bool isReady() const { return m_ready; }
    QString whyNot() const { return m_whyNot; }

private:
    QProcess m_process;
    bool m_ready = false;
    QString m_whyNot;
};

// The frame's extents (left, right, top, bottom) that the window manager set
// on `window`'s X window; empty when it has not framed the window (yet).
QString frameExtents(const QWidget& window);

// The name of `window`'s X window, which the window manager shows in its frame.
QString xWindowName(const QWidget& window);

// The frame's title bar above `window`, as the X server shows it now; a null
// picture when the window manager has not framed the window.
QImage frameTitleBar(const QWidget& window);

// `title` as the window manager draws it in an active frame with room to
// spare (the frame of a wide box of that title): the columns of its text.
QImage wholeTitleAsDrawn(const QString& title);

// Whether `text` (from wholeTitleAsDrawn) appears in `titleBar` at some
// column, pixel for pixel: a title cut short or elided does not.
bool showsWholeTitle(const QImage& titleBar, const QImage& text);
