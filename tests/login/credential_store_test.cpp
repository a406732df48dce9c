// The remembered login between runs, against real settings files in a
// temporary HOME and a real secret store on the test's own D-Bus session:
// the password lives only in the store, an old file's password is moved
// there once, and without a store the player is told once and nothing is kept.
#include "bus_without_secret_store.h"
#include "login/credential_store.h"
#include "login/login_state.h"
#include "login_test_helpers.h"
#include "private_keyring.h"
#include "temp_home.h"

#include "core/digests.h"
#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace {

constexpr int kStoreTimeoutMs = 60000;

QString info(const QString& key)
{
    return readSetting(QStringLiteral("Info"), key, QStringLiteral("<missing>"));
}

// Loads the credentials into `state` and waits until they are complete.
void load(CredentialStore& store)
{
    QSignalSpy loaded(&store, &CredentialStore::loaded);
    store.loadCredentials();
    if (!store.isLoaded()) {
        ASSERT_TRUE(loaded.wait(kStoreTimeoutMs));
    }
    ASSERT_TRUE(store.isLoaded());
}

void awaitWrites(CredentialStore& store)
{
    QSignalSpy settled(&store, &CredentialStore::writesSettled);
    if (store.hasPendingWrites()) {
        ASSERT_TRUE(settled.wait(kStoreTimeoutMs));
    }
}

struct LoadCase
{
    const char* name;
    QByteArray settings; // empty: no file at all
    QString account;
    QString rememberFlag;
    QString autoLoginFlag;
};

} // namespace

TEST(CredentialStore, LoadsTheRememberedChoicesFromTheSettingsFile)
{
    ASSERT_TRUE(startPrivateKeyring());
    const QByteArray account = encodeCredential(QStringLiteral("kestrane")).toLatin1();
    const LoadCase cases[] = {
        {"no file", {}, {}, "1", "0"},
        {"everything set", "[Info]\ncode=" + account + "\nrem=1\n[Setting]\nautologin=1\n",
         "kestrane", "1", "1"},
        {"remember off", "[Info]\ncode=" + account + "\nrem=0\n", "kestrane", "0", "0"},
        {"only exactly 0 is off", "[Info]\nrem=no\n[Setting]\nautologin=yes\n", {}, "1", "1"},
        {"empty account stored", "[Info]\ncode=AA==\n[Setting]\nautologin=0\n", {}, "1", "0"},
        {"long account comes back whole",
         "[Info]\ncode=" + encodeCredential(QString(60, u'k')).toLatin1() + "\n", QString(60, u'k'),
         "1", "0"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFilePath());
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(writeSettingsFile(c.settings));
        }
        LoginState state;
        CredentialStore store(state);
        load(store);
        EXPECT_EQ(state.account, c.account);
        EXPECT_EQ(state.password, QString()); // nothing in the store for anyone
        EXPECT_EQ(state.rememberFlag, c.rememberFlag);
        EXPECT_EQ(state.autoLoginFlag, c.autoLoginFlag);
        EXPECT_FALSE(state.secretStoreNoticeGiven);
    }
}

TEST(CredentialStore, TheRememberedPasswordComesFromTheSecretStoreOnly)
{
    ASSERT_TRUE(startPrivateKeyring());
    ASSERT_TRUE(storeSecret(QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    ASSERT_TRUE(storeSecret(QStringLiteral("other"), QStringLiteral("not this one")));
    const QByteArray account = encodeCredential(QStringLiteral("kestrane")).toLatin1();

    ASSERT_TRUE(writeSettingsFile("[Info]\ncode=" + account + "\npwd=\nrem=1\n"));
    LoginState remembered;
    CredentialStore store(remembered);
    load(store);
    EXPECT_EQ(remembered.password, QStringLiteral("kt123456"));

    // Remembering switched off: the store is not even asked.
    ASSERT_TRUE(writeSettingsFile("[Info]\ncode=" + account + "\npwd=\nrem=0\n"));
    LoginState notRemembered;
    CredentialStore second(notRemembered);
    load(second);
    EXPECT_EQ(notRemembered.password, QString());
}

TEST(CredentialStore, APasswordLeftInTheSettingsFileMovesIntoTheSecretStore)
{
    ASSERT_TRUE(startPrivateKeyring());
    const QString stored = encodeCredential(QStringLiteral("kt123456"));
    ASSERT_TRUE(writeSettingsFile(
        "[Info]\ncode=" + encodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=" + stored.toLatin1() + "\nrem=1\n"));
    LoginState state;
    CredentialStore store(state);
    load(store);
    EXPECT_EQ(state.password, QStringLiteral("kt123456"));
    awaitWrites(store);

    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    EXPECT_FALSE(readAll(settingsFilePath()).contains(stored.toLatin1()));
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")),
              QStringLiteral("kt123456"));

    // The next run finds it in the store.
    LoginState next;
    CredentialStore nextStore(next);
    load(nextStore);
    EXPECT_EQ(next.password, QStringLiteral("kt123456"));
    EXPECT_FALSE(next.secretStoreNoticeGiven);
}

TEST(CredentialStore, ASubmitKeepsThePasswordOnlyInTheSecretStore)
{
    ASSERT_TRUE(startPrivateKeyring());
    ASSERT_TRUE(writeSettingsFile("[Setting]\nautologin=1\n"));
    LoginState state;
    CredentialStore store(state);
    load(store);

    const QString password = QString::fromUtf8("kt\"123 密码");
    store.storeSubmitted(QStringLiteral("kestrane"), password);
    awaitWrites(store);
    EXPECT_EQ(info(QStringLiteral("code")), encodeCredential(QStringLiteral("kestrane")));
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    EXPECT_EQ(info(QStringLiteral("rem")), QStringLiteral("1"));
    const QByteArray file = readAll(settingsFilePath());
    EXPECT_FALSE(file.contains(password.toUtf8()));
    EXPECT_FALSE(file.contains(encodeCredential(password).toLatin1()));
    EXPECT_TRUE(file.contains("autologin=1")); // other entries stay
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")), password);

    // Another account takes the place of the first: only one is remembered.
    store.storeSubmitted(QStringLiteral("demo"), QStringLiteral("demo1234"));
    awaitWrites(store);
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")), QString());
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("demo")),
              QStringLiteral("demo1234"));

    // The remember box is unticked: the stored password goes away.
    store.toggleRemember();
    store.storeSubmitted(QStringLiteral("demo"), QStringLiteral("demo1234"));
    awaitWrites(store);
    EXPECT_EQ(info(QStringLiteral("rem")), QStringLiteral("0"));
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("demo")), QString());
    EXPECT_EQ(state.rememberFlag, QStringLiteral("0"));
}

TEST(CredentialStore, WithoutASecretStoreThePlayerIsToldOnceAndNothingIsKept)
{
    const BusWithoutSecretStore bus;
    ASSERT_TRUE(bus.ready());
    const QString stored = encodeCredential(QStringLiteral("kt123456"));
    ASSERT_TRUE(writeSettingsFile(
        "[Info]\ncode=" + encodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=" + stored.toLatin1() + "\nrem=1\n"));
    LoginState state;
    CredentialStore store(state);
    QSignalSpy told(&store, &CredentialStore::secretStoreUnavailable);
    load(store);
    // The old file's password still serves this run, but leaves the file.
    EXPECT_EQ(state.password, QStringLiteral("kt123456"));
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    EXPECT_FALSE(readAll(settingsFilePath()).contains(stored.toLatin1()));
    awaitWrites(store);
    EXPECT_EQ(told.count(), 1);

    store.storeSubmitted(QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    awaitWrites(store);
    EXPECT_EQ(told.count(), 1); // once is enough
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    EXPECT_EQ(info(QStringLiteral("code")), encodeCredential(QStringLiteral("kestrane")));
    EXPECT_TRUE(state.secretStoreNoticeGiven);
}

TEST(LoginAddresses, PlayerDataAndGameAddressesAreRecognised)
{
    const struct
    {
        const char* url;
        bool playerData;
        bool game;
    } cases[] = {
        {"http://127.0.0.1:18790/client_server/version/2/gamecode/kt/", true, false},
        {"http://host/login?next=client_server", true, false},
        {"client_server", false, false},                // only at the very start: does not count
        {"client_server/x/client_server", true, false}, // a later one does
        {"xclient_server", true, false},
        {"http://host/client-server/", false, false},
        {"http://host/play_gamecode/kt/clientsid/kt7/", false, true},
        {"https://host/?next=play_gamecode", false, true}, // anywhere in the address
        {"play_gamecode", false, false},                   // only http and https lead into a game
        {"data:text/html,<a href=play_gamecode>", false, false},
        {"javascript:'play_gamecode'", false, false},
        {"http://host/?go=PLAY_GAMECODE", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isPlayerDataAddress(QString::fromLatin1(c.url)), c.playerData);
        EXPECT_EQ(isGameAddress(QString::fromLatin1(c.url)), c.game);
    }
}

// A settings file the store will not write (a byte that is no UTF-8): the
// login goes on, and its log says the account was not remembered.
TEST(CredentialStore, AnAccountTheSettingsFileDoesNotTakeIsLogged)
{
    const BusWithoutSecretStore bus;
    ASSERT_TRUE(bus.ready());
    const QByteArray file = "[Setting]\nautologin=1\nnote=\xB2\n";
    ASSERT_TRUE(writeSettingsFile(file));
    LoginState state;
    CredentialStore store(state);
    load(store);

    static QStringList loginWarnings;
    loginWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && qstrcmp(context.category, "kestrane.login") == 0)
                loginWarnings.append(text);
        });
    store.storeSubmitted(QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    awaitWrites(store);
    qInstallMessageHandler(previous);

    EXPECT_EQ(readAll(settingsFilePath()), file);
    EXPECT_TRUE(loginWarnings.join(u'\n').contains(QStringLiteral("account not remembered")))
        << loginWarnings.join(u'\n').toStdString();
}
