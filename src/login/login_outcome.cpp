#include "login/login_outcome.h"

#include "login/player_data.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

void ReportLoginOutcome(const QString& gameUrl)
{
    const PlayerData& data = ThePlayerData();
    const QJsonObject player{
        {QStringLiteral("userCode"), data.userCode},
        {QStringLiteral("zorbiLevel"), data.zorbiLevel},
        {QStringLiteral("balance"), data.balance},
        {QStringLiteral("isMobile"), data.isMobile},
        {QStringLiteral("userId"), data.userId},
    };
    std::printf("game address: %s\nplayer data: %s\n", gameUrl.toUtf8().constData(),
                QJsonDocument(player).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}
