#pragma once

#include <QString>

// Numbers of the launcher's string table. Display names, file names and web
// addresses are loaded by number each time they are needed.
enum StringId : int
{
    IDS_GAME_NAME = 102,
    IDS_COMPANY_NAME = 103,
    IDS_LAUNCHER_NAME = 104,
    IDS_PLATFORM_NAME = 105,
    IDS_RECHARGE_BASE = 106,
    IDS_FEEDBACK_AGREE = 107,
    IDS_OFFICIAL_SITE = 108,
    IDS_LOGIN_PAGE = 109,
    IDS_UNINSTALL_PAGE = 110,
    IDS_CACHE_CLEANING = 111,
    IDS_GAME_CODE = 112,
    IDS_DOWNLOAD_FILE = 113,
    IDS_INSTALL_SUBFOLDER = 114,
    IDS_REMOVAL_COPY = 115,
    IDS_GIFT_PAGE = 116,
    IDS_STATISTICS_BASE = 117,
    IDS_VERSION_SERVICE = 191,
    IDS_VERSION_PAGE = 192,
    IDS_SERVER_LIST_PAGE = 193,
    IDS_UNINSTALL_NAME = 195,
    IDS_SETTINGS_PAGE = 196,
    IDS_SETTINGS_FILE = 197,
    IDS_TIPS_PAGE = 198,
};

// The platform's host kinds. Each has a build-time default and a run-time
// override by the environment variable hostEnvironmentVariable() names.
enum class HostKind
{
    MainWeb,
    AccountPayment,
    Statistics,
    InterfaceService,
    ClientContent,
    GameWeb
};

// The entry's text, or an empty text for a number the table does not hold.
QString loadString(int id);

// Scheme and host of a host kind, without a trailing slash.
QString hostAddress(HostKind kind);
const char* hostEnvironmentVariable(HostKind kind);

// Address composition: the only places the launcher builds addresses from parts.
QString versionCheckAddress(const QString& versionText); // "%s/%s%s"
QString statisticsAddress(int eventCode, double r);      // "%sapp=client%d&from=%s&r=%.15f"
QString rechargeAddress(const QString& serverPart, const QString& userId); // "%s%s/u/%s/"
