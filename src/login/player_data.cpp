/*
 * Keeps one process-wide player record, built on first use; each getter returns one field.
 */
#include "login/player_data.h"

PlayerData& thePlayerData()
{
    // Built once, on the first call.
    static PlayerData data;
    return data;
}

QString getUserCode()
{
    return thePlayerData().userCode;
}

QString getZorbiLevel()
{
    return thePlayerData().zorbiLevel;
}

QString getBalance()
{
    return thePlayerData().balance;
}

QString getIsMobile()
{
    return thePlayerData().isMobile;
}

QString getUserId()
{
    return thePlayerData().userId;
}
