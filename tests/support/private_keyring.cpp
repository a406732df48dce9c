#include "private_keyring.h"

#include <QProcess>

bool startPrivateKeyring()
{
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QProcess daemon;
    daemon.start("gnome-keyring-daemon", {"--unlock", "--components=secrets"});
    if (!daemon.waitForStarted(5000))
        return false;
    daemon.write("kestrane-test"); // the new login keyring's password
    daemon.closeWriteChannel();
    if (!daemon.waitForFinished(15000) || daemon.exitCode() != 0)
        return false;
    // It answers once a store round trip works.
    QProcess store;
    store.start("secret-tool", {"store", "--label=probe", "kestrane-probe", "1"});
    store.write("x");
    store.closeWriteChannel();
    return store.waitForFinished(15000) && store.exitCode() == 0;
}

QString lookupSecret(const QString& service, const QString& account)
{
    // QtKeychain's libsecret schema ("org.qt.keychain") keeps the service in
    // "server" and the account in "user".
    QProcess lookup;
    lookup.start("secret-tool", {"lookup", "server", service, "user", account});
    if (!lookup.waitForFinished(15000) || lookup.exitCode() != 0)
        return {};
    return QString::fromUtf8(lookup.readAllStandardOutput());
}
