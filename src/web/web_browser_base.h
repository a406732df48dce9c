#pragma once

#include "web/script_bridge.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWebEngineLoadingInfo>

class QWebEnginePage;
class QWebEngineView;
class QWidget;
class WebBrowserPage;

// The browser site: one embedded page shown in a rectangle of its host
// window. It navigates to an address, moves and sizes the page, hides it
// while it loads, and reports two events through its virtual operations:
// every navigation before it happens (cancellable) and every completed
// document of the main frame. The page forms derive from it.
//
// The page exists from construction, so it can load before it is shown; the
// view that shows it is made a child of the host window by ActivateInPlace
// and goes away with that window. Deleting the site deletes both. Where the
// browser engine cannot run (no widget application), the site has no page:
// ActivateInPlace and Navigate return false, GetWebBrowser gives null and the
// host window stays usable without its page.
class CWebBrowserBase
{
public:
    CWebBrowserBase();
    virtual ~CWebBrowserBase();
    CWebBrowserBase(const CWebBrowserBase&) = delete;
    CWebBrowserBase& operator=(const CWebBrowserBase&) = delete;

    // The window that hosts the page; the base has none.
    virtual QWidget* GetHostWindow() const;
    // The main frame finished loading a document; `url` is the page's address.
    virtual void OnDocumentComplete(const QString& url);
    // The page is about to navigate to `url` (main frame, frame or redirect);
    // setting *cancel to true stops that navigation.
    virtual void OnBeforeNavigate(const QString& url, bool* cancel);
    // The main frame's document could not be loaded at all: no answer came
    // (refused connection, unknown host, time-out). `reason` says why, in
    // the player's words. An answer with an HTTP error status is not a
    // failure: it completes as a document, the platform's own error page.
    virtual void OnLoadFailed(const QString& reason);

    // Puts the page into the host window, over the current rectangle (the
    // host's whole client area while that is empty). Returns false without a
    // page or without a host window; a second call only reports true.
    bool ActivateInPlace();

    // Moves the page to `rect` (host client coordinates). An empty rectangle
    // hides the page; it goes on loading. Returns false when the site is
    // active but has no view any more (or never had a page).
    bool SetViewRect(const QRect& rect);

    // Keeps `url` as the site's address and starts loading it. Returns false
    // without a page or for an address that is not a valid URL.
    bool Navigate(const QString& url);

    // The address last given to Navigate.
    QString GetUrl() const { return m_url; }

    // The page, which navigates and reloads, or null without an engine.
    QWebEnginePage* GetWebBrowser() const;
    // The view that shows the page in the host window, null until activated.
    QWebEngineView* GetView() const;
    // The page's window object for the script bridge (null without a page).
    ScriptObject GetScriptWindow() const;

    bool IsInPlaceActive() const { return m_inPlaceActive; }
    QRect CurrentRect() const { return m_currentRect; }

    // Whether pages can be shown in this process at all.
    static bool EngineAvailable();

private:
    bool AcceptNavigation(const QUrl& url);
    void LoadingChanged(const QWebEngineLoadingInfo& info);

    QPointer<WebBrowserPage> m_page;
    QPointer<QWebEngineView> m_view;
    QMetaObject::Connection m_loadingChanged;
    QRect m_currentRect;
    bool m_inPlaceActive = false;
    QString m_url;
};

// What the player is told when a page could not be loaded, in Chinese, from
// the engine's error domain and code.
QString PageProblemReason(QWebEngineLoadingInfo::ErrorDomain domain, int errorCode);
