#pragma once

#include <QJsonArray>
#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

// A page as the launcher's page windows use it: it notes every main-frame
// navigation and cancels those holding "play_gamecode", as the login and
// server forms do.
class LauncherLikePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit LauncherLikePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    bool cancelGameAddresses = true;
    QStringList navigations; // every main-frame navigation asked for
    QStringList cancelled;   // the ones refused

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

// Drives one page in a visible view: loads, runs script in the page's main
// world the way the launcher does (every text as a JSON string literal),
// hangs launcher-style handlers on elements and clicks with the real mouse.
// Every wait is bounded.
class PageDriver
{
public:
    explicit PageDriver(QWebEngineProfile* profile);

    LauncherLikePage& page() { return m_page; }
    bool exposed() const { return m_exposed; } // the view is on screen, so real clicks reach it
    QString url() const { return m_page.url().toString(); }

    // Loads `url` and waits for the main frame to finish; false on failure or time-out.
    bool load(const QString& url, int timeoutMs = 30000);
    // Waits for the next successful main-frame load.
    bool waitForLoad(int timeoutMs = 30000);
    // The script's result, or an invalid QVariant on time-out.
    QVariant js(const QString& script, int timeoutMs = 10000);
    // Text of js(`expression`), for short checks.
    QString text(const QString& expression) { return js(expression).toString(); }

    // set_control_value(id, value) of the page, as the launcher calls it.
    QVariant setControlValue(const QString& id, const QString& value);
    // Replaces the element's onclick by a handler that notes the click and,
    // in the same turn, the values of the elements `readIds`, as the
    // launcher's handlers do. The notes survive navigations on the same site.
    bool attachLauncherClick(const QString& id, const QStringList& readIds = {});
    QJsonArray launcherClicks();

    // A real left click in the middle of the first element matching `selector`.
    bool click(const QString& selector);
    // Real key presses into the element that has the focus.
    void type(const QString& text);

    // Polls `condition` while events run, until it holds or `timeoutMs` passed.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000);

private:
    LauncherLikePage m_page;
    QWebEngineView m_view;
    bool m_exposed = false;
};

// `text` as a JSON string literal, the form in which the launcher passes texts to pages.
QString jsonLiteral(const QString& text);
