#pragma once

#include <QString>

// The remembered login and the state of the login page. Whoever runs the
// login keeps one for the whole process: it outlives the login window, and
// automatic login is tried at most once whatever windows come and go.
struct LoginState
{
    QString account;  // remembered account
    QString password; // remembered password; only ever in memory and the secret store
    QString rememberFlag = QStringLiteral("1");  // "1": remember the password, "0": do not
    QString autoLoginFlag = QStringLiteral("0"); // "1": submit the login page by itself
    bool autoLoginPending = true;        // cleared by the first login page with a submit button
    QString loginNavigationAddress;      // the last address the login page was about to open
    bool secretStoreNoticeGiven = false; // the player was told the password cannot be remembered
};

// A completed page whose address holds "client_server" after its first
// character carries the player data.
bool isPlayerDataAddress(const QString& url);

// A navigation to an http or https address holding "play_gamecode" is the
// way into a game.
bool isGameAddress(const QString& url);
