/*
 * Defines the outcome trace category and writes a finished login's game address and player data to
 * it as two debug lines.
 */
#include "login/login_outcome.h"

#include "login/player_data.h"

#include <QJsonDocument>
#include <QJsonObject>

Q_LOGGING_CATEGORY(lcLoginOutcome, "kestrane.login.outcome", QtInfoMsg)

void reportLoginOutcome(const QString& gameUrl, const PlayerData& data)
{
    // Returns before building the JSON when debug is off, so no work is spent on lines that would
    // be dropped.
    if (!lcLoginOutcome().isDebugEnabled())
        return;
    const QJsonObject player{
        {QStringLiteral("userCode"), data.userCode},
        {QStringLiteral("zorbiLevel"), data.zorbiLevel},
        {QStringLiteral("balance"), data.balance},
        {QStringLiteral("isMobile"), data.isMobile},
        {QStringLiteral("userId"), data.userId},
    };
    qCDebug(lcLoginOutcome).noquote() << "game address:" << gameUrl;
    qCDebug(lcLoginOutcome).noquote()
        << "player data:"
        << QString::fromUtf8(QJsonDocument(player).toJson(QJsonDocument::Compact));
}
