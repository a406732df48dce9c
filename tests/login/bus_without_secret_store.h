#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own that offers no services at all:
// nothing can be started on demand, so there is no secret store. For the life
// of the object DBUS_SESSION_BUS_ADDRESS points at it (this process, before
// its first use of the bus, and the processes it starts).
class BusWithoutSecretStore
{
public:
    BusWithoutSecretStore();
    ~BusWithoutSecretStore();
    BusWithoutSecretStore(const BusWithoutSecretStore&) = delete;
    BusWithoutSecretStore& operator=(const BusWithoutSecretStore&) = delete;

    bool ready() const { return !m_address.isEmpty(); }
    QByteArray address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_address;
    QByteArray m_oldAddress;
};
