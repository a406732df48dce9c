#pragma once

#include <QString>

// What the page after a successful login tells about the player. The texts are opaque here; the
// game window shows the user code and the balance and builds the recharge address from the user id.
// Until a page with the player data completes, they keep these start values.
struct PlayerData
{
    QString userCode;                         // "client_usercode"
    QString zorbiLevel = QStringLiteral("1"); // "client_zorbilevel"
    QString balance = QStringLiteral("0.00"); // "client_balance"
    QString isMobile = QStringLiteral("0");   // "client_ismobile"
    QString userId;                           // "client_userid"
};
