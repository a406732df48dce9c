#pragma once

#include <QLatin1StringView>
#include <QString>

// Whether `url` is an http or https address holding `marker` anywhere. Only
// such a navigation of a page can lead into a game: a data:, javascript: or
// file: address holding the marker is an ordinary navigation, since the
// launcher would load the game address itself, outside the engine's own
// guards against such top-level loads.
bool isWebAddressWith(const QString& url, QLatin1StringView marker);
