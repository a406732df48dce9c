#pragma once

#include "web/web_browser_base.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class PageProblemPanel;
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
//
// Every form but the tips form gives its page the keyboard: the host window
// takes the keyboard when it is shown (also where no window manager hands it
// over), and the page has the window's focus once it is shown, so the player
// can type at once.
class WebFormBase : public CWebBrowserBase
{
public:
    explicit WebFormBase(WebFormKind kind, QWidget* hostWindow = nullptr);
    ~WebFormBase() override;

    WebFormKind Kind() const { return m_kind; }

    void SetHostWindow(QWidget* hostWindow);
    QWidget* GetHostWindow() const override;

    void SetShowRect(const QRect& rect) { m_showRect = rect; }
    QRect GetShowRect() const { return m_showRect; }

    // Activates the page in the host window, takes the form's show rectangle
    // from the host's client area, navigates to `url` and hides the page
    // until it is shown. Returns whether the navigation started.
    bool Open(const QString& url);

    // The page at its show rectangle (with the window's focus, unless this
    // is the tips form) / hidden (it keeps loading).
    bool ShowPage();
    bool HidePage() { return SetViewRect(QRect()); }

    // Puts a problem panel titled `title` into the host window: it stands in
    // the page's place whenever the page cannot be loaded at all, and its
    // "重试" opens `address()` again. Call once, with a host window.
    PageProblemPanel* AddProblemPanel(const QString& title, std::function<QString()> address);
    PageProblemPanel* ProblemPanel() const;

    void OnLoadFailed(const QString& reason) override;

private:
    void Retry();

    WebFormKind m_kind;
    QPointer<QWidget> m_hostWindow;
    QPointer<QObject> m_keyboardOnShow;
    QRect m_showRect;
    QPointer<PageProblemPanel> m_problemPanel;
    QMetaObject::Connection m_retryConnection;
    std::function<QString()> m_retryAddress;
};
