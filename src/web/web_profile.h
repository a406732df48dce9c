#pragma once

#include <QString>

class QWebEngineProfile;

// The one browser profile of the launcher, shared by every page and the game
// view, so that the cookies of a login reach the game page. It is persistent
// (cookies, local storage and history in webProfileStoragePath(), the page
// cache in webProfileCachePath()), created on first use and owned by the
// application object. Needs a running QApplication.
QWebEngineProfile* sharedWebProfile();

// Where the profile keeps its data: <data>/Velkar/kestrane/QtWebEngine/kestrane
// and <cache>/Velkar/kestrane/QtWebEngine/kestrane. Need only the
// application's organisation and name to be set.
QString webProfileStoragePath();
QString webProfileCachePath();

// Uninstall: deletes, not to the trash, everything the browser profile
// stored (the whole launcher folders <data>/Velkar/kestrane and
// <cache>/Velkar/kestrane). A process that still uses the profile would write
// into it while it ends, so this first waits until no process holds it, at
// most `waitMs`, and deletes anyway after that. True when nothing is left.
bool removeWebProfileData(int waitMs);
