#include "game/system_browser.h"

#include "core/update_log.h"
#include "game/game_logging.h"

#include <QDesktopServices>
#include <QUrl>

void openInSystemBrowser(const QString& address, const QString& step)
{
    const QUrl url(address);
    const bool web = url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
    if (!web) {
        writeExceptionToUpdateLog(step, QStringLiteral("not a web address: %1").arg(address));
        return;
    }
    qCDebug(lcGame).noquote() << "opening in the web browser:" << address;
    if (!QDesktopServices::openUrl(url))
        writeExceptionToUpdateLog(step,
                                  QStringLiteral("no web browser could open %1").arg(address));
}
