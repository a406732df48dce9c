#include "web/web_form_base.h"

#include "web/page_problem_panel.h"

#include <QEvent>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Offsets of the show rectangle's edges from the client area's top-left corner.
struct Edges
{
    int left, top, right, bottom;
};

QRect FromEdges(const QRect& client, const Edges& edges)
{
    return QRect(client.left() + edges.left, client.top() + edges.top, edges.right - edges.left,
                 edges.bottom - edges.top);
}

// Makes the window it watches take the keyboard each time it is shown. A
// window manager would do that for a new window; without one, nothing else does.
class KeyboardOnShow : public QObject
{
public:
    explicit KeyboardOnShow(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // Once the window system has the window; an unmapped window
            // cannot take the keyboard yet.
            QTimer::singleShot(0, this, [this] {
                if (m_window->isVisible() && !m_window->isActiveWindow())
                    m_window->activateWindow();
            });
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

QRect WebFormShowRect(WebFormKind form, const QRect& clientRect)
{
    switch (form) {
    case WebFormKind::Login:
        return FromEdges(clientRect, {16, 18, 635, 398});
    case WebFormKind::Server:
        return FromEdges(clientRect, {5, 18, 424, 406});
    case WebFormKind::Setting:
        return FromEdges(clientRect, {5, 30, 423, 414});
    case WebFormKind::Tips:
        return FromEdges(clientRect, {6, 31, 273, 257});
    case WebFormKind::Uninst:
        return clientRect;
    }
    return clientRect;
}

WebFormBase::WebFormBase(WebFormKind kind, QWidget* hostWindow) : m_kind(kind)
{
    SetHostWindow(hostWindow);
}

WebFormBase::~WebFormBase()
{
    // The panel belongs to the window and may outlive the form.
    QObject::disconnect(m_retryConnection);
    delete m_keyboardOnShow.data();
}

void WebFormBase::SetHostWindow(QWidget* hostWindow)
{
    m_hostWindow = hostWindow;
    delete m_keyboardOnShow.data();
    // The tips window never takes the keyboard from the game.
    if (hostWindow && m_kind != WebFormKind::Tips)
        m_keyboardOnShow = new KeyboardOnShow(hostWindow->window());
}

bool WebFormBase::ShowPage()
{
    if (m_problemPanel)
        m_problemPanel->hide();
    const bool shown = SetViewRect(m_showRect);
    if (QWebEngineView* view = GetView(); shown && view && m_kind != WebFormKind::Tips)
        view->setFocus(Qt::OtherFocusReason);
    return shown;
}

PageProblemPanel* WebFormBase::AddProblemPanel(const QString& title,
                                               std::function<QString()> address)
{
    if (m_problemPanel || !m_hostWindow)
        return m_problemPanel;
    m_retryAddress = std::move(address);
    m_problemPanel = new PageProblemPanel(title, m_hostWindow);
    m_retryConnection = QObject::connect(m_problemPanel, &PageProblemPanel::RetryRequested,
                                         m_problemPanel, [this] { Retry(); });
    return m_problemPanel;
}

PageProblemPanel* WebFormBase::ProblemPanel() const
{
    return m_problemPanel;
}

void WebFormBase::OnLoadFailed(const QString& reason)
{
    HidePage();
    if (!m_problemPanel)
        return;
    m_problemPanel->setGeometry(m_showRect);
    m_problemPanel->ShowProblem(reason);
    m_problemPanel->setFocus(Qt::OtherFocusReason);
}

void WebFormBase::Retry()
{
    m_problemPanel->hide();
    HidePage();
    Navigate(m_retryAddress ? m_retryAddress() : GetUrl());
}

QWidget* WebFormBase::GetHostWindow() const
{
    return m_hostWindow;
}

bool WebFormBase::Open(const QString& url)
{
    ActivateInPlace();
    if (QWidget* host = GetHostWindow())
        m_showRect = WebFormShowRect(m_kind, host->rect());
    HidePage();
    return Navigate(url);
}
