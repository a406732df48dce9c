#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The remembered password lives in the desktop's secret store (Secret
// Service through QtKeychain), keyed by the service "Velkar/kt" and the
// account; it never goes into a file or a log. Every call is asynchronous
// and answers on the caller's thread through its callback.
class PasswordVault : public QObject
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Done,
        NotFound,
        Unavailable
    };

    explicit PasswordVault(QObject* parent = nullptr);

    static QString serviceName();

    void read(const QString& account, std::function<void(Outcome, const QString& password)> done);
    void write(const QString& account, const QString& password,
               std::function<void(Outcome)> done = {});
    void remove(const QString& account, std::function<void(Outcome)> done = {});
};
