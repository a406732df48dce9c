#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>

class DemoPlatform;

// One run of the real kestrane in normal mode, pointed at the demo platform,
// with the login's and the game window's trace lines and the login's outcome
// on its error output (unless `environment` brings its own logging rules).
// The end-to-end tests drive it as a player would, through xdotool under
// the test's own display. A run still going when the object goes is
// terminated, then killed.
class LauncherRun
{
public:
    static constexpr int kLoginTimeoutMs = 90000; // a whole page load and login on a busy machine

    // `environment` is what the launcher starts with; the demo platform's
    // hosts and the trace rules are added to it.
    LauncherRun(const QString& executable, const DemoPlatform& platform,
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
    ~LauncherRun();
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    bool started();
    qint64 processId() const { return m_process.processId(); }

    // Waits until the program has written `pattern` to standard output or
    // standard error, or has ended, or the time is up.
    bool waitFor(const QRegularExpression& pattern, bool onErrorOutput,
                 int timeoutMs = kLoginTimeoutMs);

    // A visible window of the launcher (titled with the product's name), of
    // `size` when one is given: found, and its place on the screen known.
    // The login window and the game window are found this way. Nothing is
    // done to it: the login window takes the keyboard by itself.
    bool findWindow(const QSize& size = {}, int timeoutMs = 30000);
    // Waits until the window last found has the keyboard, as the player sees
    // before typing. Nothing is done to it.
    bool waitForKeyboard(int timeoutMs = 30000);
    QString windowId() const { return m_window; }
    QRect windowGeometry() const { return m_geometry; }

    // A click at a point of the window last found.
    void click(const QPoint& inWindow);

    bool waitForExit(int timeoutMs = kLoginTimeoutMs);
    int exitCode() const;
    QString output() const { return QString::fromUtf8(m_output); }
    QString errorOutput() const { return QString::fromUtf8(m_error); }

    // The outcome line "player data: {...}" of the error output as an object.
    QJsonObject playerData() const;

    // The product's name: the title of every window of the launcher.
    static QString windowTitle();

private:
    void collect();

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_error;
    QString m_window;
    QRect m_geometry;
};

// The close button of the login window.
inline constexpr QPoint kLoginCloseButton{623, 29};

// The player, without a click into the page, tabs to the account field,
// types the account, tabs on, types the password and presses Enter, all at
// full machine speed; an Esc slips in before Enter (the login window never
// lets it reach the page).
// The login window must have been found; typing starts once it has the keyboard.
void typeLogin(LauncherRun& run, const QString& account, const QString& password);

// Answers the quit question ("关闭提示"), once it is on the screen, with `key`.
void answerQuitQuestion(const QString& key);
