#pragma once

#include "web/browser_page.h"
#include "web/page_script_calls.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWebEngineLoadingInfo>

#include <memory>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

// The browser site: one embedded page shown in a rectangle of its host
// window. It navigates to an address, moves and sizes the page, hides it
// while it loads, and asks its virtual operations about every navigation
// before it happens (acceptNavigation) and tells them of every completed
// document of the main frame and every page that could not be loaded. The
// page forms derive from it; it is a QObject, so they signal their windows.
//
// The page exists from construction, so it can load before it is shown; the
// view that shows it is made a child of the host window by activateInPlace
// and goes away with that window. Deleting the site deletes both. Where the
// browser engine cannot run (no widget application), the site has no page:
// activateInPlace and navigate return false, page() gives null and the
// host window stays usable without its page.
class BrowserSite : public QObject
{
    Q_OBJECT
public:
    // `prepared`: a page made ahead (web/page_preparer.h) that the site takes
    // over; without one the site makes its own.
    explicit BrowserSite(std::unique_ptr<BrowserPage> prepared = nullptr);
    ~BrowserSite() override;

    // The window that hosts the page; the base has none.
    virtual QWidget* hostWindow() const;
    // The main frame finished loading a document at `address`.
    virtual void onDocumentComplete(const QString& address);
    // The page is about to navigate to `url` (main frame, frame or redirect);
    // false stops that navigation. `isMainFrame` is false for a frame inside
    // the page, which may come from any site: only the page's own document
    // can choose where the launcher goes. The base accepts everything.
    virtual bool acceptNavigation(const QUrl& url, bool isMainFrame);
    // The main frame's document could not be loaded at all: no answer came
    // (refused connection, unknown host, time-out). `reason` says why, in
    // the player's words. An answer with an HTTP error status is not a
    // failure: it completes as a document, the platform's own error page.
    virtual void onLoadFailed(const QString& reason);

    // Puts the page into the host window, over the current rectangle (the
    // host's whole client area while that is empty). Returns false without a
    // page or without a host window; a second call only reports true.
    bool activateInPlace();

    // Moves the page to `rect` (host client coordinates). An empty rectangle
    // hides the page; it goes on loading. Returns false when the site is
    // active but has no view any more (or never had a page).
    bool setViewRect(const QRect& rect);

    // Keeps `url` as the site's address and starts loading it. Returns false
    // without a page or for an address that is not a valid URL.
    bool navigate(const QString& url);

    // The address last given to navigate.
    QString url() const { return m_url; }

    // The page, which navigates and reloads, or null without an engine.
    QWebEnginePage* page() const;
    // The view that shows the page in the host window, null until activated.
    QWebEngineView* view() const;
    // The page's window object for the script bridge (null without a page).
    ScriptObject scriptWindow() const;

    bool isInPlaceActive() const { return m_inPlaceActive; }
    QRect currentRect() const { return m_currentRect; }

    // Whether pages can be shown in this process at all.
    static bool engineAvailable();

private:
    bool filterNavigation(const QUrl& url, bool isMainFrame);
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QPointer<BrowserPage> m_page;
    QPointer<QWebEngineView> m_view;
    QMetaObject::Connection m_loadingChanged;
    QRect m_currentRect;
    bool m_inPlaceActive = false;
    QString m_url;
};

// What the player is told when a page could not be loaded, in Chinese, from
// the engine's error domain and code.
QString pageProblemReason(QWebEngineLoadingInfo::ErrorDomain domain, int errorCode);
