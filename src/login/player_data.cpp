#include "login/player_data.h"

PlayerData& ThePlayerData()
{
    static PlayerData data;
    return data;
}

QString GetUserCode()
{
    return ThePlayerData().userCode;
}

QString GetZorbiLevel()
{
    return ThePlayerData().zorbiLevel;
}

QString GetBalance()
{
    return ThePlayerData().balance;
}

QString GetIsMobile()
{
    return ThePlayerData().isMobile;
}

QString GetUserId()
{
    return ThePlayerData().userId;
}
