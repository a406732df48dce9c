/*
 * Test helpers for the game tests: they record Qt log messages into a process-wide list guarded by
 * a mutex, and bring up an X desktop with openbox and a panel along the bottom. LogCapture
 * installs its handler when constructed and reinstalls the previous one when destroyed, and lines
 * and waitForLine read the shared list in between. DesktopWithPanel::start polls the X server at
 * each stage and only returns once the panel's strut has shrunk Qt's work area.
 */
#include "game_test_support.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
// The static Handler has no object to reach, so the lines live here, and every read or write takes
// g_mutex.
std::mutex g_mutex;
QList<std::pair<QString, QString>> g_lines; // category, message
// Lets Handler ignore messages that reach it once a capture has ended.
bool g_capturing = false;
} // namespace

LogCapture::LogCapture()
{
    // Enables the debug level of both game categories; without this their debug lines never reach
    // the handler.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kestrane.game.debug=true\nkestrane.game.trace.debug=true"));
    std::lock_guard lock(g_mutex);
    g_lines.clear();
    g_capturing = true;
    m_previous = qInstallMessageHandler(&LogCapture::Handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    std::lock_guard lock(g_mutex);
    g_capturing = false;
}

void LogCapture::Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    std::lock_guard lock(g_mutex);
    // Messages without a category are dropped, and the message type is not kept.
    if (g_capturing && context.category)
        g_lines.append({QString::fromLatin1(context.category), message});
}

QStringList LogCapture::lines(const char* category) const
{
    std::lock_guard lock(g_mutex);
    QStringList lines;
    for (const auto& [lineCategory, message] : g_lines)
        if (lineCategory == QLatin1StringView(category))
            lines.append(message);
    return lines;
}

bool LogCapture::waitForLine(const QString& line, const char* category, int timeoutMs) const
{
    // Each poll copies the category's lines and needs a whole message to match.
    return waitFor([&] { return lines(category).contains(line); }, timeoutMs);
}

void LogCapture::clear()
{
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

void DesktopWithPanel::start()
{
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(m_windowManager.waitForStarted(10000));
    ASSERT_TRUE(waitFor(
        [] {
            QProcess check;
            check.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            check.waitForFinished(5000);
            // xprop prints "window id" only once a window manager has set this property on the
            // root window.
            return check.readAllStandardOutput().contains("window id");
        },
        15000));
    // A panel of another program: a small X client along the bottom edge
    // that reserves its strip.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A 1024x768 screen gives the geometry "1024x40+0+728", the bottom strip of the screen.
    m_panel.start(QStringLiteral("xmessage"),
                  {QStringLiteral("-name"), QStringLiteral("panel"), QStringLiteral("-geometry"),
                   QStringLiteral("%1x%2+0+%3")
                       .arg(screen.width())
                       .arg(kPanelHeight)
                       .arg(screen.height() - kPanelHeight),
                   QStringLiteral("panel")});
    ASSERT_TRUE(m_panel.waitForStarted(10000));
    QString panelId;
    ASSERT_TRUE(waitFor(
        [&] {
            // The search can print several ids, one per line; the first one is used from here on.
            return xdotool({QStringLiteral("search"), QStringLiteral("--classname"),
                            QStringLiteral("^panel$")},
                           &panelId) &&
                   !panelId.trimmed().isEmpty();
        },
        15000));
    // openbox announces itself before it handles map requests: one that
    // comes in between is lost and leaves the panel unmapped, so the
    // panel's map is asked for again until it is on screen.
    ASSERT_TRUE(waitFor(
        [&] {
            QString visible;
            if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--classname"), QStringLiteral("^panel$")},
                        &visible) &&
                !visible.trimmed().isEmpty())
                return true;
            xdotool({QStringLiteral("windowmap"), panelId.split(u'\n').first().trimmed()});
            return false;
        },
        15000));
    // The fields are left, right, top and bottom widths and then start/end pairs; only bottom is
    // 40, and it spans x from 0 to 1023 on a 1024-wide screen.
    const QString strut = QStringLiteral("0, 0, 0, %1, 0, 0, 0, 0, 0, 0, 0, %2")
                              .arg(kPanelHeight)
                              .arg(screen.width() - 1);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), panelId.split(u'\n').first().trimmed(),
                                 QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                 QStringLiteral("32c"), QStringLiteral("-set"),
                                 QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut}),
              0);
    // The work area reaches Qt some time after the property is set; on a 768-high screen the
    // bottom goes from 767 to 727.
    ASSERT_TRUE(waitFor(
        [&] {
            return QGuiApplication::primaryScreen()->availableGeometry().bottom() ==
                   screen.bottom() - kPanelHeight;
        },
        15000))
        << QGuiApplication::primaryScreen()->availableGeometry();
}

DesktopWithPanel::~DesktopWithPanel()
{
    // The panel goes first, then the window manager, each given 5 seconds to exit.
    m_panel.kill();
    m_panel.waitForFinished(5000);
    m_windowManager.kill();
    m_windowManager.waitForFinished(5000);
}
