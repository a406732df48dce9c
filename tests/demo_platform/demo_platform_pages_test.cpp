// The demo platform's pages in a real QWebEngine, driven the way the
// launcher drives them: set_control_value calls with JSON string literals,
// handlers put into onclick, real mouse clicks, "play_gamecode" navigations
// cancelled and taken as the game address.
#include "demo_platform_harness.h"
#include "page_driver.h"

#include <QJsonObject>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Path of the login page; the login tests check the page is still at exactly this address after
// loading, and a failed login leaves it there.
const QString kLoginPath = QStringLiteral("/client/version/2/gamecode/kt/");

// What the launcher's game view offers the game page, injected before the page's own scripts.
const char* const kLauncherExternal = R"(
    Object.defineProperty(window, "external", {
        configurable: true,
        value: { GetVersion() { return 1; }, IsUserLoginClient() { return true; } },
    });
)";

// The launcher's click trace: a capturing listener that walks up to the nearest link.
const char* const kClickTrace = R"(
    document.addEventListener("click", (event) => {
        for (let node = event.target; node; node = node.parentElement) {
            if (node.tagName === "a" || node.tagName === "A") {
                const trace = JSON.parse(sessionStorage.getItem("clickTrace") || "[]");
                trace.push(node.getAttribute("href") || "");
                sessionStorage.setItem("clickTrace", JSON.stringify(trace));
                break;
            }
        }
    }, true);
)";

// Builds a script that runs at document creation in the main world of the top frame only, so it
// runs before the page's own scripts and shares their window object; inserted into a profile, it
// is injected into that profile's pages.
QWebEngineScript documentScript(const QString& name, const char* source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromUtf8(source));
    // Document creation is needed so window.external already exists when the game page's scripts
    // first ask for it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The main world lets page scripts see the defined property and the sessionStorage trace; an
    // isolated world would keep them apart.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// gtest builds a new fixture for each test, so every test gets its own platform server and its own
// profile, and no cookie or sessionStorage passes between tests.
class DemoPlatformPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running server every page load would fail, so the test stops here with the
        // platform's error text.
        ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
        profile = newProfile();
    }

    // An off-the-record profile: its pages share cookies, as the launcher's pages do.
    std::unique_ptr<QWebEngineProfile> newProfile()
    {
        // A default-constructed QWebEngineProfile is off the record, so cookies stay in memory and
        // are shared only by pages made from this same profile object.
        auto made = std::make_unique<QWebEngineProfile>();
        // The platform records this agent; the login test expects "kestrane" in the login record's
        // user_agent.
        made->setHttpUserAgent(QStringLiteral("kestrane"));
        return made;
    }

    // Fills and submits the login page as the launcher's automatic login does,
    // and waits for the page after it.
    bool logIn(PageDriver& driver, const QString& account, const QString& password)
    {
        // A load that fails or times out ends the login before any field is set.
        if (!driver.load(platform.url(kLoginPath)))
            return false;
        driver.setControlValue(QStringLiteral("code"), account);
        driver.setControlValue(QStringLiteral("password"), password);
        // The value "1" on the submit button makes the page submit, as the launcher's automatic
        // login does.
        driver.setControlValue(QStringLiteral("doSubmitBtn"), QStringLiteral("1"));
        // A wrong login leaves the page on the login path, so requiring "client_server" in the new
        // address tells success from a page that merely reloaded.
        return driver.waitForLoad() && driver.url().contains(QStringLiteral("client_server"));
    }

    // Declared before the profile, so it is destroyed after it.
    DemoPlatform platform;
    std::unique_ptr<QWebEngineProfile> profile;
};

// Walks the whole launcher login: field filling, Tab order, submit with the launcher's handler
// present, the player data on the next page, and the cancelled navigation to the last server.
TEST_F(DemoPlatformPages, LoginPageIsFilledAndSubmittedAndLeadsToTheGameAddress)
{
    PageDriver login(profile.get());
    ASSERT_TRUE(login.load(platform.url(kLoginPath)));
    // Catches any redirect on load, since only this exact address is filled.
    EXPECT_EQ(login.url(), platform.url(kLoginPath))
        << "the launcher fills only the address it opened";

    // The handler reads code and password in the same click, so the note shows what the fields
    // held at the moment of submit.
    ASSERT_TRUE(login.attachLauncherClick(QStringLiteral("doSubmitBtn"),
                                          {QStringLiteral("code"), QStringLiteral("password")}));
    ASSERT_TRUE(login.attachLauncherClick(QStringLiteral("rempwd")));
    // Set to "0" the checkbox ends unchecked and to "1" checked; set_control_value answers truthy
    // for both.
    EXPECT_TRUE(login.setControlValue(QStringLiteral("rempwd"), QStringLiteral("0")).toBool());
    EXPECT_FALSE(login.js(QStringLiteral("document.getElementById('rempwd').checked")).toBool());
    EXPECT_TRUE(login.setControlValue(QStringLiteral("rempwd"), QStringLiteral("1")).toBool());
    EXPECT_TRUE(login.js(QStringLiteral("document.getElementById('rempwd').checked")).toBool());
    // Left unchecked so the server's login record has remember false.
    login.setControlValue(QStringLiteral("rempwd"), QStringLiteral("0"));
    login.setControlValue(QStringLiteral("code"), QStringLiteral("kestrane"));
    login.setControlValue(QStringLiteral("password"), QStringLiteral("kt123456"));
    EXPECT_EQ(login.text(QStringLiteral("document.getElementById('code').value")),
              QStringLiteral("kestrane"));

    // The Tab key reaches the page as ("TAB", "1") and walks the fields in order.
    login.js(QStringLiteral("document.activeElement && document.activeElement.blur()"));
    // The blur before this ensures the first TAB lands on the first field; five presses over four
    // focusable fields wrap back, so the list ends with "code" again.
    QStringList focusOrder;
    for (int i = 0; i < 5; ++i) {
        login.setControlValue(QStringLiteral("TAB"), QStringLiteral("1"));
        focusOrder << login.text(QStringLiteral("document.activeElement.id"));
    }
    EXPECT_EQ(focusOrder, (QStringList{"code", "password", "rempwd", "doSubmitBtn", "code"}));

    // The launcher's own handler sits in onclick; the page's login still runs.
    login.setControlValue(QStringLiteral("doSubmitBtn"), QStringLiteral("1"));
    // The submit's load moves the address from /client/... to /client_server/... with the rest of
    // the path unchanged.
    ASSERT_TRUE(login.waitForLoad());
    EXPECT_EQ(login.url(), platform.url(QStringLiteral("/client_server/version/2/gamecode/kt/")));
    // Only the submit is noted: set_control_value on rempwd and the TAB presses never fired the
    // onclick handlers, and the note made before the navigation survives it in sessionStorage.
    const QJsonArray clicks = login.launcherClicks();
    ASSERT_EQ(clicks.size(), 1);
    // The values object holds each read field's value from the click.
    const QJsonObject submitted = clicks.first().toObject();
    EXPECT_EQ(submitted.value(QStringLiteral("id")).toString(), QStringLiteral("doSubmitBtn"));
    EXPECT_EQ(submitted.value(QStringLiteral("values"))
                  .toObject()
                  .value(QStringLiteral("code"))
                  .toString(),
              QStringLiteral("kestrane"));
    EXPECT_EQ(submitted.value(QStringLiteral("values"))
                  .toObject()
                  .value(QStringLiteral("password"))
                  .toString(),
              QStringLiteral("kt123456"));

    // The player data the launcher reads from this page.
    const std::pair<QString, QString> playerData[] = {
        {"client_usercode", "kestrane"}, {"client_zorbilevel", "3"}, {"client_balance", "128.50"},
        {"client_ismobile", "0"},        {"client_userid", "10001"},
    };
    // Each id is passed as a JSON string literal so it lands in the script as a quoted JavaScript
    // string.
    for (const auto& [id, value] : playerData)
        EXPECT_EQ(
            login.text(QStringLiteral("document.getElementById(%1).value").arg(jsonLiteral(id))),
            value)
            << id.toStdString();

    // After the countdown the page heads for the server played last; the launcher cancels that.
    ASSERT_TRUE(PageDriver::waitFor([&] { return !login.page().cancelled.isEmpty(); }));
    // With cancelling on, the first refused navigation is the last-played server kt12, and the
    // page stays where it is.
    EXPECT_EQ(login.page().cancelled.first(),
              platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/")));

    // The last login record belongs to this submit; earlier records come from nothing else, since
    // the fixture's platform is new.
    const QJsonObject record = platform.records(QStringLiteral("login")).last().toObject();
    EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(record.value(QStringLiteral("remember")).toBool());
    // The agent set in newProfile reaches the server unchanged.
    EXPECT_EQ(record.value(QStringLiteral("user_agent")).toString(), QStringLiteral("kestrane"));
}

// Each case fills the fields, clicks submit with the real mouse and waits for its message, all on
// one loaded page.
TEST_F(DemoPlatformPages, LoginPageSaysWhyALoginFailsAndStaysUsable)
{
    PageDriver login(profile.get());
    ASSERT_TRUE(login.load(platform.url(kLoginPath)));
    struct Case
    {
        QString account;
        QString password;
        QString message;
    };
    // The two empty-field cases are refused by the page itself; only the unknown account and the
    // wrong password reach the server, hence two login records at the end.
    const Case cases[] = {
        {"", "kt123456", "请输入账号"},
        {"kestrane", "", "请输入密码"},
        {"nobody", "kt123456", "账号不存在"},
        {"kestrane", "wrong", "密码错误"},
    };
    for (const Case& c : cases) {
        login.setControlValue(QStringLiteral("code"), c.account);
        login.setControlValue(QStringLiteral("password"), c.password);
        // Hiding the error box before each submit means the wait only passes once the page shows
        // this case's answer.
        login.js(QStringLiteral("document.getElementById('loginError').hidden = true"));
        ASSERT_TRUE(login.click(QStringLiteral("#doSubmitBtn")));
        EXPECT_TRUE(PageDriver::waitFor([&] {
            return login.text(QStringLiteral(
                       "document.getElementById('loginError').hidden ? '' : "
                       "document.getElementById('loginError').textContent")) == c.message;
        })) << c.message.toStdString();
        // A failed login never leaves the login address.
        EXPECT_EQ(login.url(), platform.url(kLoginPath));
        // The button must be clickable again for the next case.
        EXPECT_FALSE(
            login.js(QStringLiteral("document.getElementById('doSubmitBtn').disabled")).toBool());
    }
    // The single navigation is the first load: no failed submit navigated.
    EXPECT_TRUE(login.page().navigations.size() == 1) << "no navigation after the first load";
    EXPECT_EQ(platform.records(QStringLiteral("login")).size(), 2)
        << "empty fields never reach the server";
}

// Stops the countdown to the last server, then picks another server by a real click.
TEST_F(DemoPlatformPages, ServerChoiceByClickIsTheGameAddress)
{
    PageDriver page(profile.get());
    ASSERT_TRUE(logIn(page, QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    // Staying hides the last-server panel; the wait confirms the click was handled before the
    // server link is clicked.
    ASSERT_TRUE(page.click(QStringLiteral("#stayHere")));
    // The click reaches the page's renderer asynchronously.
    EXPECT_TRUE(PageDriver::waitFor([&] {
        return page.js(QStringLiteral("document.getElementById('lastServer').hidden")).toBool();
    }));
    // The first cancelled address must be kt7 rather than kt12, which shows that staying stopped
    // the countdown's navigation.
    ASSERT_TRUE(page.click(QStringLiteral("#myServers a[data-server='kt7']")));
    ASSERT_TRUE(PageDriver::waitFor([&] { return !page.page().cancelled.isEmpty(); }));
    EXPECT_EQ(page.page().cancelled.first(),
              platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt7/")));
}

// The launcher's external object and click trace are put into the profile before any page is made,
// so the login page and the game page both get them.
TEST_F(DemoPlatformPages, GamePageShowsWhatTheLauncherObjectAnswers)
{
    profile->scripts()->insert(documentScript(QStringLiteral("external"), kLauncherExternal));
    profile->scripts()->insert(documentScript(QStringLiteral("clickTrace"), kClickTrace));
    PageDriver login(profile.get());
    ASSERT_TRUE(logIn(login, QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    ASSERT_TRUE(PageDriver::waitFor([&] { return !login.page().cancelled.isEmpty(); }));
    // The address the login page tried to open is the one the game view is given.
    const QString gameAddress = login.page().cancelled.first();

    // The game view: same profile, so the login's cookie comes along.
    PageDriver game(profile.get());
    // The game view must open play_gamecode addresses instead of refusing them.
    game.page().cancelGameAddresses = false;
    ASSERT_TRUE(game.load(gameAddress));
    // The server comes from the clientsid part of the address, here kt12.
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('server').dataset.server")),
              QStringLiteral("kt12"));
    EXPECT_TRUE(game.text(QStringLiteral("document.getElementById('player').textContent"))
                    .contains(QStringLiteral("kestrane")));
    // The page sets hostChecked once it has asked window.external; reading the results before that
    // could see empty text.
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return game.text(QStringLiteral("document.body.dataset.hostChecked || ''")) ==
               QStringLiteral("1");
    }));
    // These echo kLauncherExternal: IsUserLoginClient() true shows as "true" and GetVersion() 1 as
    // "1".
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('isUserLoginClient').textContent")),
              QStringLiteral("true"));
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('clientVersion').textContent")),
              QStringLiteral("1"));

    // The page also reports the answers to the platform, with the server and account from the
    // session.
    const QJsonObject report = platform.waitForRecord(QStringLiteral("external"));
    EXPECT_EQ(report.value(QStringLiteral("is_user_login_client")).toString(),
              QStringLiteral("true"));
    EXPECT_EQ(report.value(QStringLiteral("version")).toString(), QStringLiteral("1"));
    EXPECT_EQ(report.value(QStringLiteral("server")).toString(), QStringLiteral("kt12"));
    EXPECT_EQ(report.value(QStringLiteral("account")).toString(), QStringLiteral("kestrane"));

    // A click on the picture inside a link is traced with the link's address.
    ASSERT_TRUE(game.click(QStringLiteral("#officialLogo")));
    // The rules link notes "#rules".
    ASSERT_TRUE(game.click(QStringLiteral("#linkRules")));
    // One comma in the stored JSON array means at least two entries.
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return game.text(QStringLiteral("sessionStorage.getItem('clickTrace') || ''"))
                   .count(u',') >= 1;
    }));
    // getAttribute gives the href as written, not the resolved address, so the trace holds "/" and
    // "#rules" in click order.
    EXPECT_EQ(game.text(QStringLiteral("sessionStorage.getItem('clickTrace')")),
              QStringLiteral("[\"/\",\"#rules\"]"));

    // The game is there to play: the canvas and the score.
    EXPECT_EQ(game.js(QStringLiteral("document.getElementById('board').width")).toInt(), 480);
    // A page that is not paced starts at score 0 and waits for a player.
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('score').textContent")),
              QStringLiteral("得分 0"));
}

// Started with a game pace, the game page plays by itself, many steps a
// frame: a long session stood for in a short run. Unpaced it waits for a player.
TEST(DemoPlatformGamePace, APacedGamePlaysItselfAndKeepsItsLives)
{
    // A platform of its own, started with a game pace of 40, so this test uses no fixture.
    DemoPlatform paced({QStringLiteral("--game-pace"), QStringLiteral("40")});
    ASSERT_TRUE(paced.isRunning()) << paced.errorString().toStdString();
    // Declared before both drivers, so it is destroyed after their pages.
    QWebEngineProfile profile;
    PageDriver login(&profile);
    ASSERT_TRUE(login.load(paced.url(kLoginPath)));
    login.setControlValue(QStringLiteral("code"), QStringLiteral("kestrane"));
    login.setControlValue(QStringLiteral("password"), QStringLiteral("kt123456"));
    // The submit goes through the page's own set_control_value; waitForLoad only checks that a
    // load finished, not which page.
    login.setControlValue(QStringLiteral("doSubmitBtn"), QStringLiteral("1"));
    ASSERT_TRUE(login.waitForLoad());
    PageDriver game(&profile);
    game.page().cancelGameAddresses = false;
    ASSERT_TRUE(game.load(paced.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"))));
    // Reads the number after the first space in the score text, e.g. "得分 23" gives 23; text with
    // no space gives an empty section and so 0.
    const auto score = [&] {
        return game.text(QStringLiteral("document.getElementById('score').textContent"))
            .section(u' ', 1)
            .toInt();
    };
    // A star comes every 45 steps: dozens are caught within seconds.
    EXPECT_TRUE(PageDriver::waitFor([&] { return score() >= 20; })) << score();
    // The pace plays well enough to keep all three lives while scoring.
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('lives').textContent")),
              QStringLiteral("剩余 3 次"));
}

// The game page without window.external, and the game page opened from a profile that never logged
// in.
TEST_F(DemoPlatformPages, GamePageWithoutTheLauncherOrTheSession)
{
    // A browser without the launcher's external object.
    PageDriver login(profile.get());
    // The demo account logs in so the game page has a session.
    ASSERT_TRUE(logIn(login, QStringLiteral("demo"), QStringLiteral("demo1234")));
    PageDriver game(profile.get());
    game.page().cancelGameAddresses = false;
    // No external script was inserted into this profile, so the page finds no launcher object.
    ASSERT_TRUE(game.load(platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt1/"))));
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return game.text(QStringLiteral("document.body.dataset.hostChecked || ''")) ==
               QStringLiteral("1");
    }));
    // The page shows this text when window.external gives no answer.
    EXPECT_EQ(game.text(QStringLiteral("document.getElementById('isUserLoginClient').textContent")),
              QStringLiteral("未提供"));
    const QJsonObject report = platform.waitForRecord(QStringLiteral("external"));
    // The report to the platform marks the missing object as "absent".
    EXPECT_EQ(report.value(QStringLiteral("is_user_login_client")).toString(),
              QStringLiteral("absent"));

    // Another profile has no session: the game page refuses.
    const auto stranger = newProfile();
    // A second profile has its own cookie store, so no login session comes with it.
    PageDriver refused(stranger.get());
    refused.page().cancelGameAddresses = false;
    refused.load(platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt1/")));
    // Without a session the game page shows a notice instead of the game.
    EXPECT_EQ(refused.text(QStringLiteral("document.getElementById('noticeTitle').textContent")),
              QStringLiteral("请先登录"));
}

// The server list page: the close button's launcher handler, a server link that is cancelled, and
// the web-client entry that loads.
TEST_F(DemoPlatformPages, ServerListPageClosesAndChoosesLikeTheLauncherExpects)
{
    PageDriver login(profile.get());
    ASSERT_TRUE(logIn(login, QStringLiteral("kestrane"), QStringLiteral("kt123456")));

    PageDriver list(profile.get());
    // Loaded after the login so the list page sees the session cookie.
    ASSERT_TRUE(list.load(platform.url(QStringLiteral("/client/version/2/gamecode/kt/list/1/"))));
    ASSERT_TRUE(list.attachLauncherClick(QStringLiteral("closebtn")));
    ASSERT_TRUE(list.click(QStringLiteral("#closebtn")));
    // The close click is noted by the launcher's handler; the wait covers the asynchronous click.
    ASSERT_TRUE(PageDriver::waitFor([&] { return list.launcherClicks().size() == 1; }));

    // Picking kt3 produces a play_gamecode navigation, which is cancelled and noted.
    ASSERT_TRUE(list.click(QStringLiteral("#allServers a[data-server='kt3']")));
    ASSERT_TRUE(PageDriver::waitFor([&] { return !list.page().cancelled.isEmpty(); }));
    EXPECT_EQ(list.page().cancelled.first(),
              platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt3/")));

    // The web-client entry is not cancelled: it loads, and it is a game page too.
    ASSERT_TRUE(list.click(QStringLiteral("#webClient")));
    // The web-client address, with client=pc and clientsid=kt12/ in it, holds no "play_gamecode",
    // so it is not cancelled and loads.
    ASSERT_TRUE(list.waitForLoad());
    EXPECT_TRUE(list.url().contains(QStringLiteral("client=pc")));
    EXPECT_TRUE(list.url().contains(QStringLiteral("clientsid=kt12/")));
    // The loaded page shows server kt12, as the game page does.
    EXPECT_EQ(list.text(QStringLiteral("document.getElementById('server').dataset.server")),
              QStringLiteral("kt12"));
}

// Stored settings go in through set_control_value, come back out of the fields, and clicks reach
// both the page and the launcher's handlers.
TEST_F(DemoPlatformPages, SettingsPageValuesRoundTrip)
{
    PageDriver settings(profile.get());
    ASSERT_TRUE(
        settings.load(platform.url(QStringLiteral("/client_funset/version/2/gamecode/kt/"))));
    const QStringList elements = {"formsave", "formcancel",  "autostart",    "autologin",
                                  "soundoff", "screenshots", "screentoggle", "fullscreen"};
    // Every control gets a launcher handler; a missing id fails here.
    for (const QString& id : elements)
        ASSERT_TRUE(settings.attachLauncherClick(id)) << id.toStdString();

    // The launcher gives the stored values in this order.
    const std::pair<QString, QString> stored[] = {
        {"autostart", "1"},      {"autologin", "0"},
        {"soundoff", "1"},       {"screenshots", "Ctrl+Shift+A"},
        {"screentoggle", "F10"}, {"fullscreen", "Alt+\"'\\</script>"},
    };
    // Built in the same order as the values are given; the page's received list must match it
    // entry for entry.
    QStringList expectedList;
    for (const auto& [id, value] : stored) {
        // The fullscreen value holds quotes, a backslash and "</script>", which must arrive
        // unchanged through jsonLiteral.
        EXPECT_TRUE(settings.setControlValue(id, value).toBool()) << id.toStdString();
        expectedList << id + QStringLiteral(" = ") + value;
    }
    EXPECT_TRUE(
        settings.js(QStringLiteral("document.getElementById('autostart').checked")).toBool());
    EXPECT_FALSE(
        settings.js(QStringLiteral("document.getElementById('autologin').checked")).toBool());
    EXPECT_TRUE(
        settings.js(QStringLiteral("document.getElementById('soundoff').checked")).toBool());
    EXPECT_EQ(settings.text(QStringLiteral("document.getElementById('screenshots').value")),
              QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(settings.text(QStringLiteral("document.getElementById('screentoggle').value")),
              QStringLiteral("F10"));
    EXPECT_EQ(settings.text(QStringLiteral("document.getElementById('fullscreen').value")),
              QStringLiteral("Alt+\"'\\</script>"));
    // The page lists each received pair as "id = value", in order.
    EXPECT_EQ(settings
                  .js(QStringLiteral(
                      "[...document.querySelectorAll('#received li')].map(li => li.textContent)"))
                  .toStringList(),
              expectedList);

    // A click on a hotkey field selects it for capture and shows it.
    ASSERT_TRUE(settings.click(QStringLiteral("#screentoggle")));
    // Exactly one field, the clicked one, carries the selected class.
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return settings.text(QStringLiteral(
                   "[...document.querySelectorAll('input.selected')].map(e => e.id).join()")) ==
               QStringLiteral("screentoggle");
    }));
    // The hint names the hotkey being captured.
    EXPECT_TRUE(settings.text(QStringLiteral("document.getElementById('captureHint').textContent"))
                    .contains(QStringLiteral("老板键")));
    // Setting the selected field updates both its value and the last-received line.
    settings.setControlValue(QStringLiteral("screentoggle"), QStringLiteral("Ctrl+Alt+Q"));
    EXPECT_EQ(settings.text(QStringLiteral("document.getElementById('screentoggle').value")),
              QStringLiteral("Ctrl+Alt+Q"));
    EXPECT_EQ(settings.text(QStringLiteral("document.getElementById('lastReceived').textContent")),
              QStringLiteral("最近收到：screentoggle = Ctrl+Alt+Q"));

    // A switch changes itself; the launcher's handler sees the click too.
    ASSERT_TRUE(settings.click(QStringLiteral("#autologin")));
    // autologin was set to "0" above, so one real click turns it on.
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return settings.js(QStringLiteral("document.getElementById('autologin').checked")).toBool();
    }));
    ASSERT_TRUE(settings.click(QStringLiteral("#formsave")));
    // Three notes, not more: the set_control_value calls fired no onclick, only the real clicks
    // did.
    ASSERT_TRUE(PageDriver::waitFor([&] { return settings.launcherClicks().size() == 3; }));
    QStringList clicked;
    for (const QJsonValue& click : settings.launcherClicks())
        clicked << click.toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(clicked, (QStringList{"screentoggle", "autologin", "formsave"}));
    // Saving noted a click but navigated nowhere; the first load is the only navigation.
    EXPECT_EQ(settings.page().navigations.size(), 1)
        << "saving is the launcher's business; the page stays";
}

TEST_F(DemoPlatformPages, TipsPageOffersContent)
{
    PageDriver tips(profile.get());
    // The tips page is served at this address with no redirect.
    ASSERT_TRUE(tips.load(platform.url(QStringLiteral("/sfloat/kt.htm"))));
    EXPECT_EQ(tips.url(), platform.url(QStringLiteral("/sfloat/kt.htm")));
    EXPECT_FALSE(tips.text(QStringLiteral("document.getElementById('content').textContent.trim()"))
                     .isEmpty());
}

// The uninstall page's checked() answer, its counters, and the order of launcher-noted clicks.
TEST_F(DemoPlatformPages, UninstallPageAnswersChecksAndClicks)
{
    PageDriver uninstall(profile.get());
    ASSERT_TRUE(uninstall.load(platform.url(QStringLiteral("/feedback/g/kt/type/unload/"))));
    // Each of these ids must exist for its handler to be attached.
    for (const QString id : {"formsave", "formcancel", "closebtn"})
        ASSERT_TRUE(uninstall.attachLauncherClick(id)) << id.toStdString();

    // Every key release in the launcher's window calls checked("", "").
    const QString check =
        QStringLiteral("checked(%1, %2)").arg(jsonLiteral(QString()), jsonLiteral(QString()));
    // With nothing filled in, checked("", "") answers false, counts one check and leaves the
    // thanks hidden.
    EXPECT_FALSE(uninstall.js(check).toBool());
    EXPECT_EQ(uninstall.text(QStringLiteral("document.body.dataset.checks")), QStringLiteral("1"));
    EXPECT_TRUE(uninstall.js(QStringLiteral("document.getElementById('thanks').hidden")).toBool());

    // The click focuses the free-text field so typed keys land in it.
    ASSERT_TRUE(uninstall.click(QStringLiteral("#other")));
    uninstall.type(QStringLiteral("lag"));
    ASSERT_TRUE(PageDriver::waitFor([&] {
        return uninstall.text(QStringLiteral("document.getElementById('other').value")) ==
               QStringLiteral("lag");
    }));
    // After "lag" is typed the same check answers true; the counter shows 3 of 200 characters, the
    // length of "lag".
    EXPECT_TRUE(uninstall.js(check).toBool());
    EXPECT_EQ(uninstall.text(QStringLiteral("document.getElementById('counter').textContent")),
              QStringLiteral("3/200"));
    EXPECT_FALSE(uninstall.js(QStringLiteral("document.getElementById('thanks').hidden")).toBool());

    for (const QString selector : {"#closebtn", "#formcancel", "#formsave"})
        ASSERT_TRUE(uninstall.click(selector));
    ASSERT_TRUE(PageDriver::waitFor([&] { return uninstall.launcherClicks().size() == 3; }));
    QStringList clicked;
    for (const QJsonValue& click : uninstall.launcherClicks())
        clicked << click.toObject().value(QStringLiteral("id")).toString();
    // The notes keep click order: close, cancel, save.
    EXPECT_EQ(clicked, (QStringList{"closebtn", "formcancel", "formsave"}));
}

TEST_F(DemoPlatformPages, RechargeAndOfficialSitePages)
{
    PageDriver browser(profile.get());
    // The server and user come from the address: s/12 gives "12服" and u/10001 gives "10001".
    ASSERT_TRUE(browser.load(platform.url(QStringLiteral("/pay/g/kt/s/12/u/10001/"))));
    EXPECT_EQ(browser.text(QStringLiteral("document.getElementById('rechargeServer').textContent")),
              QStringLiteral("12服"));
    EXPECT_EQ(browser.text(QStringLiteral("document.getElementById('rechargeUser').textContent")),
              QStringLiteral("10001"));

    ASSERT_TRUE(browser.load(platform.url(QStringLiteral("/"))));
    // The official site's play button leads to the login page.
    ASSERT_TRUE(browser.click(QStringLiteral("#playNow")));
    ASSERT_TRUE(browser.waitForLoad());
    EXPECT_EQ(browser.url(), platform.url(kLoginPath));
}

} // namespace
