/*
 * Tests the password vault against a private keyring and against a session bus with no secret
 * store, driving each asynchronous vault call through the local await helper. The first test
 * writes, reads, misses and removes a password; the second expects every call to report the store
 * as unavailable and checks that nothing was written to disk.
 */
#include "bus_without_secret_store.h"
#include "login/password_vault.h"
#include "private_keyring.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QTimer>

namespace {
// Runs one asynchronous vault call to its answer (bounded).
template <typename Call> auto await(Call call)
{
    // The local loop blocks until the vault answers or the timer fires, so a vault that never
    // calls back fails the test instead of hanging it.
    QEventLoop loop;
    // The result starts as Unavailable with the text "timeout", so a call that never answers shows
    // up as that pair.
    std::pair<PasswordVault::Outcome, QString> result{PasswordVault::Outcome::Unavailable,
                                                      "timeout"};
    // The callback stores the answer and quits the loop; write and remove report only an outcome,
    // so their wrappers pass an empty text.
    call([&](PasswordVault::Outcome outcome, const QString& text) {
        result = {outcome, text};
        loop.quit();
    });
    // Twenty seconds bounds the wait; if the vault answers first, the quit from the callback has
    // already ended the loop.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}
} // namespace

TEST(PasswordVault, KeepsThePasswordInTheSecretStore)
{
    ASSERT_TRUE(startPrivateKeyring());
    PasswordVault vault;
    // Quotes, backslash, non-ASCII text, a newline and a shell-like tail check that the password
    // is stored and returned byte for byte, both through the vault and by a direct keyring lookup.
    const QString hostile = QString::fromUtf8("p\"w'd\\ 密码\n;rm -rf");
    auto wrote =
        await([&](auto done) { vault.write("player1", hostile, [done](auto o) { done(o, {}); }); });
    ASSERT_EQ(wrote.first, PasswordVault::Outcome::Done);
    EXPECT_EQ(lookupSecret("Velkar/kt", "player1"), hostile);

    auto read = await([&](auto done) { vault.read("player1", done); });
    EXPECT_EQ(read.first, PasswordVault::Outcome::Done);
    EXPECT_EQ(read.second, hostile);

    // An account that was never written is NotFound with empty text, which differs from
    // Unavailable.
    auto other = await([&](auto done) { vault.read("player2", done); });
    EXPECT_EQ(other.first, PasswordVault::Outcome::NotFound);
    EXPECT_TRUE(other.second.isEmpty());

    auto removed =
        await([&](auto done) { vault.remove("player1", [done](auto o) { done(o, {}); }); });
    EXPECT_EQ(removed.first, PasswordVault::Outcome::Done);
    // After remove, reading the same account gives NotFound again.
    EXPECT_EQ(await([&](auto done) { vault.read("player1", done); }).first,
              PasswordVault::Outcome::NotFound);
}

TEST(PasswordVault, WithoutASecretStoreNothingIsKept)
{
    // A session bus where nothing offers the secret store (on the test's own
    // bus one would be started on demand and then wait for a person to
    // create a keyring): the store is unavailable, and no file appears.
    const BusWithoutSecretStore bus;
    ASSERT_TRUE(bus.ready());
    PasswordVault vault;
    auto wrote = await(
        [&](auto done) { vault.write("player1", "secret", [done](auto o) { done(o, {}); }); });
    EXPECT_EQ(wrote.first, PasswordVault::Outcome::Unavailable);
    auto read = await([&](auto done) { vault.read("player1", done); });
    EXPECT_EQ(read.first, PasswordVault::Outcome::Unavailable);
    // Walks every file under the home directory, hidden ones included, and fails on any that holds
    // the password, naming that file.
    for (QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        EXPECT_FALSE(readAll(it.next()).contains("secret")) << it.filePath().toStdString();
}
