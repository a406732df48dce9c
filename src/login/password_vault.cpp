#include "login/password_vault.h"

#include "core/string_table.h"

#include <qt6keychain/keychain.h>

namespace {
PasswordVault::Outcome outcomeOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordVault::Outcome::Done;
    case QKeychain::EntryNotFound:
        return PasswordVault::Outcome::NotFound;
    default:
        return PasswordVault::Outcome::Unavailable;
    }
}

// A job must outlive its request: the store's answer arrives through a
// callback that holds the job, so deleting a job still on its way would let
// that callback run on freed memory. Jobs therefore have no parent and delete
// themselves once answered; a vault that goes away first only stops
// listening (its connections end with it).
template <typename JobType> JobType* newJob(const QString& account)
{
    auto* job = new JobType(PasswordVault::serviceName());
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // no plain-text file when there is no store
    job->setKey(account);
    return job;
}
} // namespace

PasswordVault::PasswordVault(QObject* parent) : QObject(parent) {}

QString PasswordVault::serviceName()
{
    return QStringLiteral("Velkar/") + loadString(IDS_GAME_CODE);
}

void PasswordVault::read(const QString& account, std::function<void(Outcome, const QString&)> done)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(account);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                const auto* reader = static_cast<QKeychain::ReadPasswordJob*>(finished);
                const Outcome outcome = outcomeOf(*reader);
                done(outcome, outcome == Outcome::Done ? reader->textData() : QString());
            });
    job->start();
}

void PasswordVault::write(const QString& account, const QString& password,
                          std::function<void(Outcome)> done)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                if (done)
                    done(outcomeOf(*finished));
            });
    job->start();
}

void PasswordVault::remove(const QString& account, std::function<void(Outcome)> done)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(account);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                if (done)
                    done(outcomeOf(*finished));
            });
    job->start();
}
