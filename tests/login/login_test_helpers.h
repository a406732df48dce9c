#pragma once

#include <QByteArray>
#include <QString>

// Writes the launcher's settings file (creating its folder) with `text`.
bool writeSettingsFile(const QByteArray& text);

// A value of the settings file, or "<missing>".
QString settingValue(const QString& section, const QString& key);

// Keeps `password` for `account` in the secret store the way the launcher
// does, waiting for the store's answer. True when it was kept.
bool storeSecret(const QString& account, const QString& password);
