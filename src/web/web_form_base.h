#pragma once

#include "web/web_browser_base.h"

#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// The five page forms, one per platform page shown through a browser site.
enum class WebFormKind {
    Login,   // WebFormLogin, in the login window
    Server,  // WebFormServer, in the server selection window
    Setting, // WebFormSetting, in the settings window
    Tips,    // WebFormTips, in the floating tips window
    Uninst,  // WebFormUninst, in the uninstall window
};

// Where a form shows its page once a document has completed, from the host
// window's client rectangle.
QRect WebFormShowRect(WebFormKind form, const QRect& clientRect);

// What every page form shares: the host window it lives in, its show
// rectangle, and the way its owner opens the page (activated over the whole
// client area, then hidden while it loads; the form shows it when a document
// completes).
class WebFormBase : public CWebBrowserBase
{
public:
    explicit WebFormBase(WebFormKind kind, QWidget* hostWindow = nullptr);

    WebFormKind Kind() const { return m_kind; }

    void SetHostWindow(QWidget* hostWindow);
    QWidget* GetHostWindow() const override;

    void SetShowRect(const QRect& rect) { m_showRect = rect; }
    QRect GetShowRect() const { return m_showRect; }

    // Activates the page in the host window, takes the form's show rectangle
    // from the host's client area, navigates to `url` and hides the page
    // until it is shown. Returns whether the navigation started.
    bool Open(const QString& url);

    // The page at its show rectangle / hidden (it keeps loading).
    bool ShowPage() { return SetViewRect(m_showRect); }
    bool HidePage() { return SetViewRect(QRect()); }

private:
    WebFormKind m_kind;
    QPointer<QWidget> m_hostWindow;
    QRect m_showRect;
};
