#pragma once

#include "xdotool.h" // real input through the X server, as a player's keys and clicks arrive

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <mutex>
#include <ostream>

// Readable failures for the Qt values the tests compare.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}
inline std::ostream& operator<<(std::ostream& out, const QPoint& p)
{
    return out << "(" << p.x() << ", " << p.y() << ")";
}
inline std::ostream& operator<<(std::ostream& out, const QSize& s)
{
    return out << s.width() << "x" << s.height();
}
inline std::ostream& operator<<(std::ostream& out, const QRect& r)
{
    return out << r.topLeft() << " " << r.size();
}

// Page loads under a software-rendered display on a busy machine take a while.
inline constexpr int kPageTimeoutMs = 30000;

// Waits, with events running, until `condition` holds or `timeoutMs` passed.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = kPageTimeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs a script in the page's main world and waits for its value.
inline QVariant runScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

// Answers the next message box that opens with `button`; returns its text
// through `text` when given.
inline void answerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr,
                                 QString* caption = nullptr)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, text, caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (text)
            *text = box->text();
        if (caption)
            *caption = box->windowTitle();
        poll->deleteLater();
        poll->stop();
        box->button(button)->click();
    });
    poll->start(20);
}

// Counts the mouse releases a widget has seen: real input has been handled
// once its release has arrived.
class ReleaseCounter : public QObject
{
public:
    int releases = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
};

// Collects the lines of the game window's logging categories
// ("kestrane.game" and "kestrane.game.trace") while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines(const char* category = "kestrane.game") const;
    bool waitForLine(const QString& line, const char* category = "kestrane.game",
                     int timeoutMs = kPageTimeoutMs) const;
    void clear();

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler m_previous;
};

// A desktop under the test's X server: openbox, and a panel of another
// program (a small X client) along the bottom edge that keeps its strip out
// of the work area. Gone with the object.
class DesktopWithPanel
{
public:
    static constexpr int kPanelHeight = 40;

    ~DesktopWithPanel();
    // Starts both and waits until the work area has shrunk by the panel;
    // fails the test (fatally) otherwise.
    void start();

private:
    QProcess m_windowManager;
    QProcess m_panel;
};
