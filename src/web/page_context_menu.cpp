/*
 * Trims the engine's standard context menu to actions the launcher can carry out and tidies the
 * separators left behind. useWorkingContextMenu replaces the view's built-in menu with this one on
 * each right click.
 */
#include "web/page_context_menu.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineView>
#include <QWidget>

QList<QWebEnginePage::WebAction> unavailablePageActions()
{
    return {QWebEnginePage::ViewSource,         QWebEnginePage::InspectElement,
            QWebEnginePage::SavePage,           QWebEnginePage::OpenLinkInNewWindow,
            QWebEnginePage::OpenLinkInNewTab,   QWebEnginePage::OpenLinkInNewBackgroundTab,
            QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk,
            QWebEnginePage::DownloadMediaToDisk};
}

QMenu* buildPageContextMenu(QWebEngineView* view)
{
    QMenu* menu = view->createStandardContextMenu();
    for (const QWebEnginePage::WebAction action : unavailablePageActions())
        menu->removeAction(view->pageAction(action));
    // No separator first, last or next to another.
    bool previousWasSeparator = true;
    QAction* lastSeparator = nullptr;
    // Starting as if after a separator drops leading ones and collapses runs, and a separator
    // still pending at the end is the last item and goes too. For example, [sep, Copy, sep, sep,
    // Paste, sep] becomes [Copy, sep, Paste].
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

void useWorkingContextMenu(QWebEngineView* view)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view](const QPoint& at) {
        QMenu* menu = buildPageContextMenu(view);
        // Deleted on close, so each right click's menu frees itself. An empty menu is never shown
        // and is deleted here instead.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(view->mapToGlobal(at));
    });
}
