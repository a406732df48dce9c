#include "game/system_browser.h"

#include "game/game_logging.h"

#include <QDesktopServices>
#include <QUrl>

void openInSystemBrowser(const QString& address, const QString& step)
{
    const QUrl url(address);
    const bool web = url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
    // The launcher's own log (stderr, the journal for a desktop start): the
    // update log is the updater's account, not the game window's.
    if (!web) {
        qCWarning(lcGame).noquote() << step << "failed: not a web address:" << address;
        return;
    }
    qCDebug(lcGame).noquote() << "opening in the web browser:" << address;
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcGame).noquote() << step << "failed: no web browser could open" << address;
}
