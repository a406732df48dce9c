/*
 * Runs the cheap marker check first and parses only matching addresses for an http or https
 * scheme.
 */
#include "web/game_address.h"

#include <QUrl>

bool isWebAddressWith(const QString& url, QLatin1StringView marker)
{
    if (!url.contains(marker))
        return false;
    const QString scheme = QUrl(url).scheme();
    return scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
}
