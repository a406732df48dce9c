// The game window's logic without a window: the server number of a game
// address, the toolbar places, the recharge address, the title band's
// pieces, the placement rules and the hotkey snapshots.
#include "core/settings_store.h"
#include "core/statistics.h"
#include "core/string_table.h"
#include "game/command_ids.h"
#include "game/game_placement.h"
#include "game/hotkey_registry.h"
#include "game/server_number.h"
#include "game/title_band.h"
#include "game/toolbar_layout.h"
#include "settings/hotkey_text_codec.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace {

// Checks the game window's logic without a window, using literal tables and short scripts of user
// actions. Pure functions get fixed inputs, and their results are compared with the tables.
// GamePlacement is driven step by step, and after each call both the returned PlacementStep and
// its three flags are checked. The hotkey tests write three settings, let HotkeyRegistry register
// through a target that logs each call, and compare that log in order. snapshotHotkeys must run
// before the settings change, so that registerHotkeys can skip keys whose text is unchanged.
struct ServerNumberCase
{
    const char* address;
    // An empty optional means the function must return nullopt. Otherwise this is the exact text
    // expected back, which keeps whatever wcstol skipped or ignored, such as leading blanks, a
    // sign or trailing letters.
    std::optional<const char*> number;
};

TEST(ServerNumber, ReadFromTheGameAddressTheWayTheTitleNeedsIt)
{
    // For "ktkt3kt", removing every "kt" leaves "3", which wcstol reads as 3 > 0, so "3" is
    // returned. For "7abc", wcstol reads 7 > 0, but the whole "7abc" comes back.
    const ServerNumberCase cases[] = {
        {"http://h/play_gamecode/kt/clientsid/kt12/", "12"},
        {"http://h/webgame/kt/?client=pc&clientsid=kt12/", "12"},
        {"http://h/x?clientsid=kt0/", std::nullopt},                // 0 is not greater than 0
        {"http://h/play_gamecode/kt/clientsid/kt12", std::nullopt}, // no "/" after it
        {"http://h/x?clientsid=kt7abc/", "7abc"}, // the whole text, not the number
        {"http://h/x?clientsid=ktkt3kt/", "3"},   // every game code removed
        {"http://h/x?clientsid= +5/", " +5"},     // as wcstol reads: blanks, sign
        {"http://h/x?clientsid=-5/", std::nullopt},
        {"http://h/x?clientsid=abc12/", std::nullopt}, // no leading digits
        {"http://h/x?clientsid=99999999999999999999/",
         "99999999999999999999"}, // saturates, still > 0
        {"http://h/x?clientsid=/", std::nullopt},
        {"clientsid", std::nullopt},
        // Without "clientsid" the rest starts at position 9: "12/" here.
        {"abcdefghi12/", "12"},
        {"", std::nullopt},
    };
    // Streaming the address into each expectation names the failing case in the test output.
    for (const ServerNumberCase& c : cases) {
        const std::optional<QString> got =
            serverNumberFromAddress(QString::fromUtf8(c.address), QStringLiteral("kt"));
        if (c.number)
            EXPECT_EQ(got, std::optional<QString>(QString::fromUtf8(*c.number))) << c.address;
        else
            EXPECT_EQ(got, std::nullopt) << c.address;
    }
}

// Right-anchored buttons move by exactly the width difference. Close sits at 1000 - 31 = 969 and
// 1280 - 31 = 1249, a shift of 280. The server selector keeps x = 250 at both widths, so it is
// placed from the left edge.
TEST(Toolbar, ButtonsSitAtTheirPlacesForEachWidth)
{
    // (command, x at W=1000, x at W=1280, y, width, height)
    const std::vector<std::tuple<int, int, int, int, int, int>> expected = {
        {IDC_BTN_CLOSE, 969, 1249, 4, 22, 22},       {IDC_BTN_MAXIMIZE, 943, 1223, 4, 22, 22},
        {IDC_BTN_RESTORE, 943, 1223, 4, 22, 22},     {IDC_BTN_MINIMIZE, 917, 1197, 4, 22, 22},
        {IDC_BTN_FULL_SCREEN, 852, 1132, 0, 60, 31}, {IDC_BTN_MORE, 794, 1074, 0, 58, 31},
        {IDC_BTN_CHARGE, 736, 1016, 0, 58, 31},      {IDC_BTN_HIDE_GAME, 678, 958, 0, 58, 31},
        {IDC_BTN_REFRESH, 620, 900, 0, 59, 31},      {IDC_BTN_SELECT_SERVER, 250, 250, 5, 42, 19},
    };
    // ASSERT rather than EXPECT, so that indexing toolbarButtons()[i] below cannot run past the
    // end of a shorter list.
    ASSERT_EQ(toolbarButtons().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto [command, x1000, x1280, y, width, height] = expected[i];
        const ToolbarButtonSpec& spec = toolbarButtons()[i];
        // toolbarButtons() must list the specs in this exact layout order, not just contain them.
        EXPECT_EQ(spec.command, command) << "layout order at " << i;
        EXPECT_EQ(toolbarButtonRect(spec, 1000), QRect(x1000, y, width, height)) << command;
        EXPECT_EQ(toolbarButtonRect(spec, 1280), QRect(x1280, y, width, height)) << command;
    }
    // The show order is a separate sequence from the layout order above, and it is compared as a
    // whole array of kToolbarButtonCount values.
    const std::array<int, kToolbarButtonCount> showOrder{1001, 1010, 1004, 1005, 1009,
                                                         1015, 1007, 1006, 1014, 1020};
    EXPECT_EQ(toolbarShowOrder(), showOrder);
}

// Each button is looked up by its command value, so this table does not depend on layout order.
TEST(Toolbar, PicturesAndTooltipsOfEachButton)
{
    struct Expected
    {
        int command, normal, hover, pressed;
        // Null means the button has no tooltip.
        const char16_t* tip;
    };
    const Expected table[] = {
        {1001, 207, 208, 227, nullptr},
        {1010, 220, 213, 228, nullptr},
        {1004, 221, 217, 229, nullptr},
        {1005, 209, 210, 230, nullptr},
        {1006, 224, 214, 234, u"全屏/取消全屏（快捷键F11）"},
        {1014, 225, 216, 235, u"更多功能"},
        {1015, 222, 218, 232, u"在线充值"},
        {1007, 223, 215, 233, u"隐藏/显示游戏（快捷键F10）"},
        {1020, 226, 219, 236, u"刷新游戏"},
        {1009, 211, 212, 231, u"选择新的服务器"},
    };
    for (const Expected& e : table) {
        const ToolbarButtonSpec* spec = findToolbarButton(e.command);
        // Stops this test before a null spec is dereferenced.
        ASSERT_NE(spec, nullptr) << e.command;
        // std::tie compares the three picture numbers in one expectation.
        EXPECT_EQ(std::tie(spec->normalPicture, spec->hoverPicture, spec->pressedPicture),
                  std::tie(e.normal, e.hover, e.pressed))
            << e.command;
        // Both sides become QString, so a null tooltip on each side compares equal as an empty
        // string.
        EXPECT_EQ(spec->toolTip ? QString::fromUtf16(spec->toolTip) : QString(),
                  e.tip ? QString::fromUtf16(e.tip) : QString())
            << e.command;
    }
}

// The base comes from an environment variable. The result is the base followed by a fixed path,
// then the server number and the user id, each ending in a slash.
TEST(RechargeAddress, BaseThenServerNumberThenUserId)
{
    // Set immediately before the call, so rechargeAddress must read the variable when called.
    qputenv("KESTRANE_HOST_ACCOUNT", "https://pay.example.test/");
    EXPECT_EQ(rechargeAddress(QStringLiteral("12"), QStringLiteral("345")),
              QStringLiteral("https://pay.example.test/pay/g/kt/s/12/u/345/"));
    // An empty server number (no usable address yet) leaves its place empty.
    EXPECT_EQ(rechargeAddress(QString(), QStringLiteral("345")),
              QStringLiteral("https://pay.example.test/pay/g/kt/s//u/345/"));
    // Removed so the variable does not carry into later tests in the same process.
    qunsetenv("KESTRANE_HOST_ACCOUNT");
}

// Traced at width 1000: left 0..115, name stretched from its picture's 66 to 180, join at 115 +
// 180 = 295, fill from 295 + 43 = 338, right at 1000 - 49 = 951.
TEST(TitleBand, PiecesAreLaidLeftToRightForEachWidth)
{
    // Pictures of twice the resolution (for 200 %) take the same places.
    for (const int ratio : {1, 2})
        for (const int width : {1000, 1280}) {
            // Only the ratio is traced, so a failure does not say which width was running.
            SCOPED_TRACE(ratio);
            // The pixel size is scaled by the ratio, but so is the device pixel ratio. At ratio 2
            // the left picture is 230x62 pixels yet still lays out as 115x31.
            const auto picture = [ratio](int w, int h) {
                QImage image(w * ratio, h * ratio, QImage::Format_ARGB32);
                image.setDevicePixelRatio(ratio);
                return image;
            };
            TitleBand::Pictures pictures;
            pictures.left = picture(115, 31);
            pictures.name = picture(66, 31);
            pictures.join = picture(43, 31);
            pictures.fill = picture(108, 31);
            pictures.right = picture(49, 31);
            const auto pieces = TitleBand::layPieces(pictures, width);
            EXPECT_EQ(pieces[0].rect, QRect(0, 0, 115, 31));
            EXPECT_EQ(pieces[1].rect, QRect(115, 0, 180, 31));
            EXPECT_EQ(pieces[2].rect, QRect(295, 0, 43, 31));
            // The fill runs on under the right-hand piece.
            EXPECT_EQ(pieces[3].rect, QRect(338, 0, width - 49 - 115 - 180, 31));
            EXPECT_EQ(pieces[4].rect, QRect(width - 49, 0, 49, 31));
        }
    // With an empty server number, only the number disappears; the separator and suffix stay.
    EXPECT_EQ(TitleBand::titleText(QStringLiteral("Kestrane"), QStringLiteral("12")),
              QStringLiteral("Kestrane - 12服"));
    EXPECT_EQ(TitleBand::titleText(QStringLiteral("Kestrane"), QString()),
              QStringLiteral("Kestrane - 服"));
}

// The placement rules, row by row of the window's state tables.
class Placement : public ::testing::Test
{
protected:
    // The fixture builds a fresh placement for each TEST_F.
    GamePlacement placement;
    // Checking all three flags together pins the whole state after each step.
    void expectFlags(bool maximized, bool fullScreen, bool minimizedByButton)
    {
        EXPECT_EQ(placement.maximizedFlag(), maximized);
        EXPECT_EQ(placement.fullScreenFlag(), fullScreen);
        EXPECT_EQ(placement.minimizedByButtonFlag(), minimizedByButton);
    }
};

TEST_F(Placement, StartUpTakesTheWorkArea)
{
    const PlacementStep step = placement.startUp();
    EXPECT_EQ(step.layout, GameLayout::WorkArea);
    expectFlags(true, false, false);
}

TEST_F(Placement, MaximizeRestoreAndDoubleClickSwapTheTwoLayouts)
{
    placement.startUp();
    // Restore hides the popup, unlike maximize below.
    PlacementStep step = placement.restore();
    EXPECT_EQ(step.layout, GameLayout::Restored);
    EXPECT_TRUE(step.hidePopup);
    EXPECT_EQ(step.ping, 0);
    expectFlags(false, false, false);

    step = placement.maximize();
    EXPECT_EQ(step.layout, GameLayout::WorkArea);
    EXPECT_FALSE(step.hidePopup); // the maximize button leaves the popup alone
    EXPECT_EQ(step.ping, 0);
    expectFlags(true, false, false);

    // The argument picks the direction: true leads to Restored, and false leads to WorkArea.
    step = placement.doubleClickBand(true);
    EXPECT_EQ(step.layout, GameLayout::Restored);
    EXPECT_FALSE(step.hidePopup);
    expectFlags(false, false, false);
    step = placement.doubleClickBand(false);
    EXPECT_EQ(step.layout, GameLayout::WorkArea);
    expectFlags(true, false, false);
}

// The minimized-by-button flag survives a double click on the band. It is cleared by maximize,
// restore and enterFullScreen.
TEST_F(Placement, TheDoubleClickKeepsTheMinimizedByButtonFlagTheButtonsClearIt)
{
    placement.startUp();
    placement.minimizeButton();
    placement.doubleClickBand(true);
    EXPECT_TRUE(placement.minimizedByButtonFlag());
    placement.maximize();
    EXPECT_FALSE(placement.minimizedByButtonFlag());
    placement.minimizeButton();
    placement.restore();
    EXPECT_FALSE(placement.minimizedByButtonFlag());
    placement.minimizeButton();
    placement.enterFullScreen(true);
    EXPECT_FALSE(placement.minimizedByButtonFlag());
}

TEST_F(Placement, FullScreenFromEitherLayoutIsLeftIntoTheWorkArea)
{
    // A new GamePlacement on each pass keeps state from the first pass out of the second.
    for (const bool fromRestored : {false, true}) {
        GamePlacement p;
        p.startUp();
        if (fromRestored)
            p.restore();
        PlacementStep step = p.enterFullScreen(true);
        EXPECT_EQ(step.layout, GameLayout::FullScreen);
        EXPECT_EQ(step.ping, STAT_FULL_SCREEN);
        EXPECT_EQ(step.showAllButtons, std::optional<bool>(false));
        EXPECT_TRUE(p.fullScreenFlag());
        // Entering full screen leaves the maximized flag as it was. Leaving always sets it, so a
        // restored window comes back in the work area.
        EXPECT_EQ(p.maximizedFlag(), !fromRestored); // entering keeps the flag

        step = p.cancel();
        EXPECT_EQ(step.layout, GameLayout::WorkArea);
        EXPECT_EQ(step.showAllButtons, std::optional<bool>(true));
        EXPECT_TRUE(p.maximizedFlag());
        EXPECT_FALSE(p.fullScreenFlag());
    }
}

TEST_F(Placement, EscapeOutsideFullScreenOnlyClosesThePopup)
{
    placement.startUp();
    for (const bool restored : {false, true}) {
        // On the second pass the same placement is restored first, so both layouts are checked.
        if (restored)
            placement.restore();
        // Outside full screen, cancel only hides the popup: there is no layout change and
        // visibility is kept.
        const PlacementStep step = placement.cancel();
        EXPECT_TRUE(step.hidePopup);
        EXPECT_FALSE(step.layout.has_value());
        EXPECT_EQ(step.visibility, PlacementStep::Visibility::Keep);
    }
}

TEST_F(Placement, TheFullScreenHotkeyNeedsTheForegroundAndKeepsTheMinimizedFlag)
{
    placement.startUp();
    placement.minimizeButton();
    // Without the foreground the step is marked ignored, and no state changes.
    EXPECT_TRUE(placement.fullScreenHotkey(false).ignored);
    EXPECT_FALSE(placement.fullScreenFlag());

    PlacementStep step = placement.fullScreenHotkey(true);
    EXPECT_EQ(step.layout, GameLayout::FullScreen);
    EXPECT_EQ(step.ping, STAT_FULL_SCREEN);
    // Unlike enterFullScreen, the hotkey keeps the minimized-by-button flag.
    EXPECT_TRUE(placement.minimizedByButtonFlag());
    // A second press leaves full screen into the work area, with no ping; only entering pings.
    step = placement.fullScreenHotkey(true);
    EXPECT_EQ(step.layout, GameLayout::WorkArea);
    EXPECT_EQ(step.ping, 0);
    EXPECT_FALSE(placement.fullScreenFlag());
}

TEST_F(Placement, HideAndShow)
{
    placement.startUp();
    // Hiding does not change the layout, and it pings STAT_HIDE.
    PlacementStep step = placement.hideGame();
    EXPECT_EQ(step.visibility, PlacementStep::Visibility::Hide);
    EXPECT_EQ(step.ping, STAT_HIDE);
    EXPECT_TRUE(step.hidePopup);
    EXPECT_FALSE(step.layout.has_value());

    // An argument of false gives Show and true gives Hide, with no ping and no popup change.
    step = placement.toggleVisibility(false);
    EXPECT_EQ(step.visibility, PlacementStep::Visibility::Show);
    EXPECT_FALSE(step.hidePopup);
    EXPECT_EQ(step.ping, 0);
    EXPECT_EQ(placement.toggleVisibility(true).visibility, PlacementStep::Visibility::Hide);

    // The tray icon shows the window, brings it to the front and keeps its layout.
    step = placement.trayIconPressed();
    EXPECT_EQ(step.visibility, PlacementStep::Visibility::Show);
    EXPECT_TRUE(step.bringToFront);
    EXPECT_FALSE(step.layout.has_value()); // in the layout it had
}

TEST_F(Placement, BossKeyTogglesVisibilityWithoutTouchingTheLayout)
{
    placement.startUp();
    placement.restore();
    PlacementStep step = placement.bossKey(true);
    EXPECT_EQ(step.visibility, PlacementStep::Visibility::Hide);
    EXPECT_FALSE(step.layout.has_value());
    step = placement.bossKey(false);
    EXPECT_EQ(step.visibility, PlacementStep::Visibility::Show);
    EXPECT_FALSE(step.layout.has_value());
    // The layout flags are unchanged by hiding and showing with the boss key.
    expectFlags(false, false, false);
}

TEST_F(Placement, BossKeyAfterAButtonMinimizeAndATaskbarRestoreShowsFirstThenHides)
{
    for (const bool fromWorkArea : {true, false}) {
        GamePlacement p;
        p.startUp();
        if (!fromWorkArea)
            p.restore();
        // The minimize step sets the flag that the boss key checks later.
        PlacementStep step = p.minimizeButton();
        EXPECT_TRUE(step.minimize);
        EXPECT_TRUE(p.minimizedByButtonFlag());

        // The taskbar restores it: the work area again after a moment, when that is the layout.
        step = p.systemRestore();
        // The fit timer starts only when the layout being returned to is the work area.
        EXPECT_EQ(step.startFitTimer, fromWorkArea);
        EXPECT_TRUE(p.minimizedByButtonFlag());

        // The window is visible, but the boss key first shows it in its layout.
        step = p.bossKey(true);
        // While the flag is set, the first boss key press shows the window and applies its layout
        // again, even though the taskbar has already made it visible. That press also clears the
        // flag.
        EXPECT_EQ(step.visibility, PlacementStep::Visibility::Show);
        EXPECT_EQ(step.layout, fromWorkArea ? GameLayout::WorkArea : GameLayout::Restored);
        EXPECT_TRUE(step.bringToFront);
        EXPECT_FALSE(p.minimizedByButtonFlag());

        // With the flag cleared, the next press hides as usual.
        step = p.bossKey(true);
        EXPECT_EQ(step.visibility, PlacementStep::Visibility::Hide);
    }
}

TEST(HideWayTest, HiddenOnlyWhileSomethingOffTheScreenCanBringTheGameBack)
{
    struct Case
    {
        bool bossKeySystemWide;
        bool trayAvailable;
        HideWay expected;
    };
    // Minimize is chosen only when both the system-wide boss key and the tray are missing.
    const Case cases[] = {
        {true, true, HideWay::Hide},
        {true, false, HideWay::Hide},      // the boss key shows it again
        {false, true, HideWay::Hide},      // the tray icon shows it again
        {false, false, HideWay::Minimize}, // only the taskbar is left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hideWay(c.bossKeySystemWide, c.trayAvailable), c.expected)
            << "boss key " << c.bossKeySystemWide << ", tray " << c.trayAvailable;
    }
}

// Records what the registry registers.
class RecordingTarget : public HotkeyTarget
{
public:
    // One logged registry call. An unregister stores zero modifiers and key code, so the defaulted
    // == compares whole entries.
    struct Call
    {
        bool registered;
        int id;
        std::uint32_t modifiers;
        std::uint32_t keyCode;
        bool operator==(const Call&) const = default;
    };
    void unregisterHotkey(int id) override { calls.push_back({false, id, 0, 0}); }
    bool registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode) override
    {
        calls.push_back({true, id, modifiers, keyCode});
        // Always succeeds, so the registry never sees a failed registration in these tests.
        return true;
    }
    // Calls are kept in the order made, and tests clear the list between phases.
    std::vector<Call> calls;
};

// Writes the three hotkey texts under the "Setting" section after creating the res folder in the
// user data directory.
void writeHotkeys(const char* screenshots, const char* bossKey, const char* fullScreen)
{
    QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
    ASSERT_TRUE(writeSetting(QStringLiteral("Setting"), QStringLiteral("screenshots"),
                             QString::fromUtf8(screenshots)));
    ASSERT_TRUE(writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"),
                             QString::fromUtf8(bossKey)));
    ASSERT_TRUE(writeSetting(QStringLiteral("Setting"), QStringLiteral("fullscreen"),
                             QString::fromUtf8(fullScreen)));
}

// Uses the same codec as the registry, so the expected codes follow the codec's own key mapping.
// The parse result is ignored.
std::pair<std::uint32_t, std::uint32_t> parsed(const char* text)
{
    std::uint32_t modifiers = 0, key = 0;
    HotkeyTextCodec().parseHotkey(QString::fromUtf8(text), modifiers, key);
    return {modifiers, key};
}

// From the values written: the screenshot key uses id 4, the boss key id 2 and full screen id 3.
// Each id is unregistered just before it is registered.
TEST(Hotkeys, StartUpRegistersAllThreeInTheirOrder)
{
    writeHotkeys("Ctrl+Shift+A", "F10", "F11");
    RecordingTarget target;
    HotkeyRegistry registry(target);
    registry.registerHotkeys();
    const auto a = parsed("Ctrl+Shift+A");
    const auto f10 = parsed("F10");
    const auto f11 = parsed("F11");
    const std::vector<RecordingTarget::Call> expected = {
        {false, 4, 0, 0}, {true, 4, a.first, a.second},
        {false, 2, 0, 0}, {true, 2, f10.first, f10.second},
        {false, 3, 0, 0}, {true, 3, f11.first, f11.second},
    };
    EXPECT_EQ(target.calls, expected);
    // Pins down that the two modifiers combine into the MOD_CONTROL | MOD_SHIFT bits.
    EXPECT_EQ(a.first, std::uint32_t(MOD_CONTROL | MOD_SHIFT));
}

TEST(Hotkeys, AfterTheSettingsOnlyChangedTextsAreRegisteredAgain)
{
    writeHotkeys("Ctrl+Shift+A", "F10", "F11");
    RecordingTarget target;
    HotkeyRegistry registry(target);
    registry.registerHotkeys();

    // Settings opened and saved without a change: nothing.
    registry.snapshotHotkeys();
    // The log is cleared so only calls from the next registration are counted.
    target.calls.clear();
    registry.registerHotkeys();
    EXPECT_TRUE(target.calls.empty());

    // Only the screenshot key changed (case matters): identifier 4 only.
    registry.snapshotHotkeys();
    writeHotkeys("Ctrl+Shift+a", "F10", "F11");
    registry.registerHotkeys();
    const auto key = parsed("Ctrl+Shift+a");
    const std::vector<RecordingTarget::Call> expected = {{false, 4, 0, 0},
                                                         {true, 4, key.first, key.second}};
    EXPECT_EQ(target.calls, expected);
    // The snapshots are what the settings file held when the window opened.
    EXPECT_EQ(registry.snapshots()[0], QStringLiteral("Ctrl+Shift+A"));
}

TEST(Hotkeys, AMissingKeyReadsAsTheZeroKey)
{
    RecordingTarget target; // no settings file at all
    HotkeyRegistry registry(target);
    registry.registerHotkeys();
    // A missing setting is read as the text "0".
    const auto zero = parsed("0");
    // Three unregister/register pairs happen even without settings.
    ASSERT_EQ(target.calls.size(), 6u);
    // The odd entries 1, 3 and 5 are the register calls.
    for (std::size_t i = 1; i < 6; i += 2) {
        EXPECT_EQ(target.calls[i].modifiers, zero.first);
        EXPECT_EQ(target.calls[i].keyCode, zero.second);
        // "0" parses to a real key code, not to zero.
        EXPECT_NE(target.calls[i].keyCode, 0u);
    }
}

} // namespace
