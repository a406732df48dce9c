#pragma once

class QWebEngineProfile;

// The one browser profile of the launcher, shared by every page and the game
// view, so that the cookies of a login reach the game page. It is persistent
// (cookies, cache and storage under the user's data folder, where Qt keeps
// profiles by default), created on first use and owned by the application
// object. Needs a running QApplication.
QWebEngineProfile* SharedWebProfile();
