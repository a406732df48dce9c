/*
 * Test helpers that write and read the launcher's settings file and put a password into the secret
 * store through the launcher's own vault.
 */
#include "login_test_helpers.h"

#include "temp_home.h"

#include "core/settings_store.h"
#include "login/password_vault.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

bool writeSettingsFile(const QByteArray& text)
{
    QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
    return writeAll(settingsFilePath(), text);
}

QString settingValue(const QString& section, const QString& key)
{
    return readSetting(section, key, QStringLiteral("<missing>"));
}

bool storeSecret(const QString& account, const QString& password)
{
    PasswordVault vault;
    QEventLoop loop;
    bool kept = false;
    vault.write(account, password, [&](PasswordVault::Outcome outcome) {
        kept = outcome == PasswordVault::Outcome::Done;
        loop.quit();
    });
    // If the vault never answers, the loop ends after 60 seconds and `kept` stays false.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return kept;
}
