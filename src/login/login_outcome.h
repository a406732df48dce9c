#pragma once

#include <QLoggingCategory>
#include <QString>

// The outcome of a login: silent unless asked for with
// QT_LOGGING_RULES="kestrane.login.outcome.debug=true", because it names the
// player (account, user id, balance). The tests read it from there.
Q_DECLARE_LOGGING_CATEGORY(lcLoginOutcome)

struct PlayerData;

// What the login hands on: the game address (empty when no game was
// reached) and the player data the game window shows.
struct LoginOutcome
{
    QString gameUrl;
    QString userCode;
    QString userId;
    QString balance = QStringLiteral("0.00");
};

// Traces the outcome of a finished login: the game address and the player
// data, one line each ("game address: ...", "player data: {...}").
void reportLoginOutcome(const QString& gameUrl, const PlayerData& data);
