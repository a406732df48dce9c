#pragma once

#include <QLatin1StringView>

// Everything the launcher relies on in the platform's pages, in one place:
// element ids, script functions, script-visible names and address markers.
// The pages are the platform's; they must offer these names, and nothing
// else about them is assumed. A page lacking one simply lacks that feature.
namespace PageContract {

// All pages.
inline constexpr QLatin1StringView kDocument("document");             // property of the window
inline constexpr QLatin1StringView kGetElementById("getElementById"); // method of the document
inline constexpr QLatin1StringView kValue("value"); // property of an element, read
inline constexpr QLatin1StringView
    kOnClick("onclick"); // property of an element, set to a launcher handler
inline constexpr QLatin1StringView
    kSetControlValue("set_control_value"); // window function (id, value), login and settings

namespace Login {
inline constexpr QLatin1StringView
    kCode("code"); // account field: read on submit, filled by ("code", account)
inline constexpr QLatin1StringView
    kPassword("password"); // password field: read on submit, filled by ("password", text)
inline constexpr QLatin1StringView
    kRememberPassword("rempwd"); // click toggles remembering; ("rempwd", "0"/"1")
inline constexpr QLatin1StringView
    kSubmitButton("doSubmitBtn"); // click stores the credentials; ("doSubmitBtn", "1") submits
inline constexpr QLatin1StringView kTabCall("TAB"); // ("TAB", "1") for the Tab key
inline constexpr QLatin1StringView
    kPlayerDataMarker("client_server"); // in a completed address after its first character
inline constexpr QLatin1StringView kUserCode("client_usercode");
inline constexpr QLatin1StringView kZorbiLevel("client_zorbilevel");
inline constexpr QLatin1StringView kBalance("client_balance");
inline constexpr QLatin1StringView kIsMobile("client_ismobile");
inline constexpr QLatin1StringView kUserId("client_userid");
} // namespace Login

// Login and server pages: a navigation to such an address is the game.
inline constexpr QLatin1StringView kGameAddressMarker("play_gamecode");

namespace Server {
inline constexpr QLatin1StringView
    kPcClientMarker("client=pc");                            // also a game address, not cancelled
inline constexpr QLatin1StringView kCloseButton("closebtn"); // click closes without a choice
} // namespace Server

namespace Settings {
inline constexpr QLatin1StringView kSave("formsave");
inline constexpr QLatin1StringView kCancel("formcancel");
inline constexpr QLatin1StringView kAutoStart("autostart"); // click toggles; (id, "0"/"1")
inline constexpr QLatin1StringView kAutoLogin("autologin");
inline constexpr QLatin1StringView kSoundOff("soundoff");
inline constexpr QLatin1StringView
    kScreenshotKey("screenshots"); // click selects the field the next key fills; (id, hotkey text)
inline constexpr QLatin1StringView kBossKey("screentoggle");
inline constexpr QLatin1StringView kFullScreenKey("fullscreen");
} // namespace Settings

namespace Tips {
inline constexpr QLatin1StringView
    kContent("content"); // its presence after completion lets the window show
} // namespace Tips

namespace Uninstall {
inline constexpr QLatin1StringView kConfirm("formsave");
inline constexpr QLatin1StringView kCancel("formcancel");
inline constexpr QLatin1StringView kClose("closebtn");
inline constexpr QLatin1StringView
    kChecked("checked"); // window function, called with two empty texts on key release
} // namespace Uninstall

namespace GamePage {
// Methods of window.external, no arguments.
inline constexpr QLatin1StringView kIsUserLoginClient("IsUserLoginClient"); // returns true
inline constexpr QLatin1StringView kGetVersion("GetVersion");               // returns 1
} // namespace GamePage

} // namespace PageContract
