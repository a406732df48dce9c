#include "web/page_context_menu.h"

#include <QAction>
#include <QBrush>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QWebEngineView>
#include <QWidget>

QList<QWebEnginePage::WebAction> UnavailablePageActions()
{
    return {QWebEnginePage::ViewSource,
            QWebEnginePage::InspectElement,
            QWebEnginePage::SavePage,
            QWebEnginePage::OpenLinkInNewWindow,
            QWebEnginePage::OpenLinkInNewTab,
            QWebEnginePage::OpenLinkInNewBackgroundTab,
            QWebEnginePage::DownloadLinkToDisk,
            QWebEnginePage::DownloadImageToDisk,
            QWebEnginePage::DownloadMediaToDisk};
}

QMenu* BuildPageContextMenu(QWebEngineView* view)
{
    QMenu* menu = view->createStandardContextMenu();
    for (const QWebEnginePage::WebAction action : UnavailablePageActions())
        menu->removeAction(view->pageAction(action));
    // No separator first, last or next to another.
    bool previousWasSeparator = true;
    QAction* lastSeparator = nullptr;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            previousWasSeparator = false;
            lastSeparator = nullptr;
            continue;
        }
        if (previousWasSeparator) {
            menu->removeAction(action);
            continue;
        }
        previousWasSeparator = true;
        lastSeparator = action;
    }
    if (lastSeparator)
        menu->removeAction(lastSeparator);
    return menu;
}

void UseWorkingContextMenu(QWebEngineView* view)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view](const QPoint& at) {
        QMenu* menu = BuildPageContextMenu(view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(view->mapToGlobal(at));
    });
}

QColor WindowColourUnder(const QWidget& host, const QRect& area)
{
    const QBrush brush = host.palette().brush(host.backgroundRole());
    const QImage texture = brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
    if (texture.isNull() || texture.width() == 0 || texture.height() == 0)
        return brush.color();
    // A texture brush is tiled from the widget's origin.
    const QPoint centre = area.center();
    const int x = ((centre.x() % texture.width()) + texture.width()) % texture.width();
    const int y = ((centre.y() % texture.height()) + texture.height()) % texture.height();
    QColor colour = texture.pixelColor(x, y);
    colour.setAlpha(255);
    return colour;
}
