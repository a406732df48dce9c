#pragma once

#include <QList>
#include <QWebEnginePage>

class QMenu;
class QWebEngineView;

// The engine's context menu offers actions that need a second browser window,
// developer tools or a download handler, none of which the launcher has:
// they would do nothing. These are the ones taken out.
QList<QWebEnginePage::WebAction> unavailablePageActions();

// The engine's standard menu for the view's last context-menu request,
// without the unavailable actions (and without separators left doubled).
// The caller owns it.
QMenu* buildPageContextMenu(QWebEngineView* view);

// Makes `view` open that menu on a right click.
void useWorkingContextMenu(QWebEngineView* view);
