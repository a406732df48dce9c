/*
 * Starts the launcher as a child process, with the demo platform's host variables and trace rules
 * added to its environment, and drives its windows through xdotool. collect() appends whatever
 * standard output and error the process has written so far to m_output and m_error. waitFor() and
 * waitForExit() call it, so output(), errorOutput() and playerData() show only what was collected
 * by then. findWindow() stores the window id and geometry that waitForKeyboard() and click() rely
 * on, so it must succeed first. A run still going at destruction gets 15 s after terminate(), then
 * is killed.
 */
#include "launcher_run.h"

#include "demo_platform_harness.h"
#include "xdotool.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTest>

LauncherRun::LauncherRun(const QString& executable, const DemoPlatform& platform,
                         QProcessEnvironment environment)
{
    platform.addHostVariables(environment);
    // The trace rules go in only when the caller brought no rules of its own, so a test's rules
    // replace them entirely rather than adding to them.
    if (!environment.contains(QStringLiteral("QT_LOGGING_RULES")))
        environment.insert(
            QStringLiteral("QT_LOGGING_RULES"),
            QStringLiteral("kestrane.login.debug=true;kestrane.game.debug=true;"
                           "kestrane.login.outcome.debug=true;kestrane.capture.debug=true;"
                           "kestrane.settings.debug=true"));
    m_process.setProcessEnvironment(environment);
    // The start is not awaited here; started() waits up to 30 s for it.
    m_process.start(executable, {});
}

LauncherRun::~LauncherRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // If the process ignores the terminate request for 15 s, it is killed and awaited for up to
    // another 15 s.
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(15000);
    }
}

bool LauncherRun::started()
{
    return m_process.waitForStarted(30000);
}

bool LauncherRun::waitFor(const QRegularExpression& pattern, bool onErrorOutput, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Output is collected before matching, so text written just before the process ended still
        // counts. The pattern is matched against everything gathered since the start, so an
        // earlier line satisfies it again.
        collect();
        if (pattern.match(QString::fromUtf8(onErrorOutput ? m_error : m_output)).hasMatch())
            return true;
        // Checked only after matching, so a process that printed the pattern and then exited still
        // yields true.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Blocks for at most 100 ms, so the deadline and the process state are checked again
        // regularly.
        m_process.waitForReadyRead(100);
    }
}

bool LauncherRun::findWindow(const QSize& size, int timeoutMs)
{
    const auto found = [&] {
        QString ids;
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), windowTitle()},
                &ids);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const QRect geometry = xWindowGeometry(id);
            // With no size given, the first visible window with the title is taken. Otherwise the
            // size must match exactly. m_window and m_geometry change only on a match.
            if (size.isEmpty() || geometry.size() == size) {
                m_window = id;
                m_geometry = geometry;
                return true;
            }
        }
        return false;
    };
    return QTest::qWaitFor(found, timeoutMs);
}

bool LauncherRun::waitForKeyboard(int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            QString focused;
            xdotool({QStringLiteral("getwindowfocus")}, &focused);
            // Stays false until findWindow() has stored an id.
            return !m_window.isEmpty() && focused.trimmed() == m_window;
        },
        timeoutMs);
}

void LauncherRun::click(const QPoint& inWindow)
{
    // Converts a point in the window to a point on the screen: a window at (100,50) and
    // kLoginCloseButton (623,29) give (723,79).
    const QPoint at = m_geometry.topLeft() + inWindow;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
             QString::number(at.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool LauncherRun::waitForExit(int timeoutMs)
{
    const bool ended = m_process.waitForFinished(timeoutMs);
    // Collected after the wait, so the buffers hold the last output the process wrote.
    collect();
    return ended;
}

int LauncherRun::exitCode() const
{
    // A crashed run reports -1 rather than whatever exit code QProcess holds.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QJsonObject LauncherRun::playerData() const
{
    static const QRegularExpression line(QStringLiteral("player data: (\\{.*\\})"));
    // Takes the first matching line; `.` stops at a line break, so the braces come from that one
    // line. With no such line, or with text that is not JSON, the result is an empty object.
    return QJsonDocument::fromJson(line.match(errorOutput()).captured(1).toUtf8()).object();
}

QString LauncherRun::windowTitle()
{
    return QString::fromUtf8("Kestrane极速登录器");
}

void LauncherRun::collect()
{
    m_output += m_process.readAllStandardOutput();
    m_error += m_process.readAllStandardError();
}

namespace {

// The key names xdotool presses for `text`: letters and digits are their own
// names, a blank is "space".
QStringList keyNames(const QString& text)
{
    QStringList names;
    for (const QChar c : text)
        names << (c == u' ' ? QStringLiteral("space") : QString(c));
    return names;
}

} // namespace

void typeLogin(LauncherRun& run, const QString& account, const QString& password)
{
    run.waitForKeyboard();
    // As a player does: the account at once, where the page put the caret.
    // One run of xdotool, no pause anywhere: the letters after the Tab
    // arrive while the page is still moving its focus.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} +
            keyNames(account) + QStringList{QStringLiteral("Tab")} + keyNames(password) +
            QStringList{QStringLiteral("Escape"), QStringLiteral("Return")});
}

void answerQuitQuestion(const QString& key)
{
    QString boxes;
    xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QStringLiteral("关闭提示")},
            &boxes);
    // --sync makes the search wait until the box is on screen; the first id found is the one used.
    const QString box = boxes.split(u'\n').value(0);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), key});
}
