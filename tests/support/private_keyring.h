#pragma once

#include <QString>

// Starts gnome-keyring's secret service, unlocked, on the test's own D-Bus
// session bus (tests/support/with-display starts one). True when it answers.
bool startPrivateKeyring();

// The secret of (service, account) as secret-tool reads it, or empty.
QString lookupSecret(const QString& service, const QString& account);
