#include "login_test_helpers.h"

#include "temp_home.h"

#include "app/settings_store.h"
#include "login/password_vault.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

bool WriteSettingsFile(const QByteArray& text)
{
    QDir().mkpath(GetUserDataDir() + QStringLiteral("res"));
    return WriteAll(SettingsFilePath(), text);
}

QString SettingValue(const QString& section, const QString& key)
{
    return ReadSetting(section, key, QStringLiteral("<missing>"));
}

bool StoreSecret(const QString& account, const QString& password)
{
    PasswordVault vault;
    QEventLoop loop;
    bool kept = false;
    vault.write(account, password, [&](PasswordVault::Outcome outcome) {
        kept = outcome == PasswordVault::Outcome::Done;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return kept;
}
