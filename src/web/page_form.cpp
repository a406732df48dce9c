/*
 * Places a platform page in its host window. pageFormShowRect gives each form kind a fixed
 * rectangle in the client area. PageForm opens the page hidden, shows it there, or puts the
 * problem panel in its place when loading fails, and the panel's retry navigates again.
 */
#include "web/page_form.h"

#include "web/browser_page.h"
#include "web/keyboard_on_show.h"
#include "web/page_problem_panel.h"
#include "web/web_logging.h"

#include <QWebEngineView>
#include <QWidget>

namespace {

// Offsets of the show rectangle's edges from the client area's top-left corner.
struct Edges
{
    int left, top, right, bottom;
};

QRect fromEdges(const QRect& client, const Edges& edges)
{
    // Right and bottom are offsets, so size is their difference: the login edges {16, 18, 635,
    // 398} give 619×380 at (16, 18).
    return QRect(client.left() + edges.left, client.top() + edges.top, edges.right - edges.left,
                 edges.bottom - edges.top);
}

} // namespace

QRect pageFormShowRect(PageFormKind form, const QRect& clientRect)
{
    switch (form) {
    case PageFormKind::Login:
        return fromEdges(clientRect, {16, 18, 635, 398});
    case PageFormKind::Server:
        return fromEdges(clientRect, {5, 18, 424, 406});
    case PageFormKind::Setting:
        return fromEdges(clientRect, {5, 30, 423, 414});
    case PageFormKind::Tips:
        return fromEdges(clientRect, {6, 31, 273, 257});
    case PageFormKind::Uninst:
        return clientRect;
    }
    return clientRect;
}

PageForm::PageForm(PageFormKind kind, QWidget* hostWindow, std::unique_ptr<BrowserPage> prepared)
    : BrowserSite(std::move(prepared)), m_kind(kind)
{
    setHostWindow(hostWindow);
}

PageForm::~PageForm()
{
    // The panel belongs to the window and may outlive the form.
    disconnect(m_retryConnection);
    // The watcher is a child of the host window, not of the form, so it would outlive the form
    // without this.
    delete m_keyboardOnShow.data();
}

void PageForm::setHostWindow(QWidget* hostWindow)
{
    m_hostWindow = hostWindow;
    // Replaces the watcher of any earlier window. Deleting through a null QPointer does nothing.
    delete m_keyboardOnShow.data();
    // The tips window never takes the keyboard from the game.
    if (hostWindow && m_kind != PageFormKind::Tips)
        m_keyboardOnShow = new KeyboardOnShow(hostWindow->window());
}

bool PageForm::showPage()
{
    if (m_problemPanel)
        m_problemPanel->hide();
    const bool shown = setViewRect(m_showRect);
    qCDebug(lcWeb) << "page shown:" << url();
    if (QWebEngineView* shownView = view(); shown && shownView && m_kind != PageFormKind::Tips)
        shownView->setFocus(Qt::OtherFocusReason);
    emit settled();
    return shown;
}

PageProblemPanel* PageForm::addProblemPanel(const QString& title, std::function<QString()> address)
{
    // A second call, or one without a host window, changes nothing and returns the existing panel
    // or null.
    if (m_problemPanel || !m_hostWindow)
        return m_problemPanel;
    m_retryAddress = std::move(address);
    m_problemPanel = new PageProblemPanel(title, m_hostWindow);
    // The panel is the context, so only the destructor's disconnect keeps this from calling a
    // deleted form.
    m_retryConnection = connect(m_problemPanel, &PageProblemPanel::retryRequested, m_problemPanel,
                                [this] { retry(); });
    return m_problemPanel;
}

PageProblemPanel* PageForm::problemPanel() const
{
    return m_problemPanel;
}

void PageForm::onLoadFailed(const QString& reason)
{
    hidePage();
    if (!m_problemPanel)
        return;
    m_problemPanel->setGeometry(m_showRect);
    m_problemPanel->showProblem(reason);
    m_problemPanel->setFocus(Qt::OtherFocusReason);
    emit settled();
}

void PageForm::retry()
{
    // Reached only through the panel's signal, so the panel is set.
    m_problemPanel->hide();
    hidePage();
    navigate(m_retryAddress ? m_retryAddress() : url());
}

QWidget* PageForm::hostWindow() const
{
    return m_hostWindow;
}

bool PageForm::open(const QString& url)
{
    activateInPlace();
    if (QWidget* host = hostWindow())
        m_showRect = pageFormShowRect(m_kind, host->rect());
    hidePage();
    return navigate(url);
}

std::shared_ptr<JsFunction> PageForm::handler(std::function<void(const PageValues&)> callback,
                                              QStringList valueIds)
{
    return std::make_shared<JsFunction>(
        [form = QPointer<PageForm>(this),
         callback = std::move(callback)](const PageValues& values) {
            // The QPointer turns null once the form is destroyed, so a late click does nothing.
            if (form)
                callback(values);
        },
        std::move(valueIds));
}
