#pragma once

#include "web/browser_site.h"
#include "web/js_function.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class PageProblemPanel;
class QWidget;

// The five page forms, one per platform page shown through a browser site.
enum class PageFormKind
{
    Login,   // LoginPageForm, in the login window
    Server,  // ServerPageForm, in the server selection window
    Setting, // SettingsPageForm, in the settings window
    Tips,    // TipsPageForm, in the floating tips window
    Uninst,  // UninstallPageForm, in the uninstall window
};

// Where a form shows its page once a document has completed, from the host
// window's client rectangle.
QRect pageFormShowRect(PageFormKind form, const QRect& clientRect);

// What every page form shares: the host window it lives in, its show
// rectangle, and the way its owner opens the page (activated over the whole
// client area, then hidden while it loads; the form shows it when a document
// completes).
//
// Every form but the tips form gives its page the keyboard: the host window
// takes the keyboard when it is shown (also where no window manager hands it
// over), and the page has the window's focus once it is shown, so the player
// can type at once.
class PageForm : public BrowserSite
{
    Q_OBJECT
public:
    explicit PageForm(PageFormKind kind, QWidget* hostWindow = nullptr,
                      std::unique_ptr<BrowserPage> prepared = nullptr);
    ~PageForm() override;

    PageFormKind kind() const { return m_kind; }

    void setHostWindow(QWidget* hostWindow);
    QWidget* hostWindow() const override;

    void setShowRect(const QRect& rect) { m_showRect = rect; }
    QRect showRect() const { return m_showRect; }

    // Activates the page in the host window, takes the form's show rectangle
    // from the host's client area, navigates to `url` and hides the page
    // until it is shown. Returns whether the navigation started.
    bool open(const QString& url);

    // The page at its show rectangle (with the window's focus, unless this
    // is the tips form) / hidden (it keeps loading).
    bool showPage();
    bool hidePage() { return setViewRect(QRect()); }

    // Puts a problem panel titled `title` into the host window: it stands in
    // the page's place whenever the page cannot be loaded at all, and its
    // "重试" opens `address()` again. Call once, with a host window.
    PageProblemPanel* addProblemPanel(const QString& title, std::function<QString()> address);
    PageProblemPanel* problemPanel() const;

    void onLoadFailed(const QString& reason) override;

    // A click handler for the page that runs `callback` while this form
    // lives, and not at all once it is gone: every form's handlers are made
    // here, so none can reach a deleted form.
    std::shared_ptr<JsFunction> handler(std::function<void(const PageValues&)> callback,
                                        QStringList valueIds = {});

signals:
    // What the player waits for is on the screen: the page has shown, or the
    // problem panel stands in its place.
    void settled();

private:
    void retry();

    PageFormKind m_kind;
    QPointer<QWidget> m_hostWindow;
    QPointer<QObject> m_keyboardOnShow;
    QRect m_showRect;
    QPointer<PageProblemPanel> m_problemPanel;
    QMetaObject::Connection m_retryConnection;
    std::function<QString()> m_retryAddress;
};
