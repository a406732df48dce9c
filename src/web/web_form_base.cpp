#include "web/web_form_base.h"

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

WebFormBase::WebFormBase(WebFormKind kind, QWidget* hostWindow)
    : m_kind(kind), m_hostWindow(hostWindow)
{
}

void WebFormBase::SetHostWindow(QWidget* hostWindow)
{
    m_hostWindow = hostWindow;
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
