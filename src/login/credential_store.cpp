/*
 * Loads and saves the remembered login. The account, remember flag and autologin flag go through
 * the settings file; the password goes through a PasswordVault, whose read, write and remove calls
 * answer through callbacks. A load ends with a single loaded emission: at once, from the vault's
 * answer, or from the answer-limit timer, whichever comes first. Vault writes and removals are
 * counted, so waitForPendingWrites can run a local event loop until the count is back to zero. The
 * free functions serve uninstall and make their own vault.
 */
#include "login/credential_store.h"

#include "core/digests.h"
#include "core/settings_store.h"
#include "login/login_logging.h"
#include "login/login_state.h"
#include "login/password_vault.h"

#include <QEventLoop>

namespace {

const QString kInfoSection = QStringLiteral("Info");
const QString kAccountKey = QStringLiteral("code");
const QString kPasswordKey = QStringLiteral("pwd");
const QString kRememberKey = QStringLiteral("rem");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The login goes on without the file; the log says what it did not keep.
void writeInfo(const QString& key, const QString& value, const char* lost)
{
    // A failed write is only logged; callers never learn of it.
    const Result<void> written = writeSetting(kInfoSection, key, value);
    if (!written)
        qCWarning(lcLogin).noquote() << lost << "(" + key + "):" << written.reason();
}

} // namespace

CredentialStore::CredentialStore(LoginState& state, QObject* parent)
    : QObject(parent), m_state(state), m_vault(new PasswordVault(this))
{
    m_answerLimit.setSingleShot(true);
    // The timeout ends a load whose vault read has not answered in time.
    connect(&m_answerLimit, &QTimer::timeout, this, &CredentialStore::finishLoading);
}

CredentialStore::~CredentialStore() = default;

void CredentialStore::loadCredentials()
{
    m_loaded = false;
    // Each load gets a round number, so a vault answer from an earlier load that arrives after a
    // new one started is ignored.
    const int round = ++m_loadRound;

    const QString account = readSetting(kInfoSection, kAccountKey, QString());
    if (!account.isEmpty())
        m_state.account = decodeCredential(account);
    const QString filePassword = readSetting(kInfoSection, kPasswordKey, QString());
    // Any stored value other than "0" counts as on, and a missing value defaults to on. The
    // autologin flag below is the reverse: missing means off, and any value other than "0" is on.
    m_state.rememberFlag = readSetting(kInfoSection, kRememberKey, kOn) == kOff ? kOff : kOn;
    m_state.autoLoginFlag =
        readSetting(QStringLiteral("Setting"), QStringLiteral("autologin"), kOff) == kOff ? kOff
                                                                                          : kOn;

    if (!filePassword.isEmpty()) {
        // An older launcher kept the password, barely encoded, in the
        // settings file. It is used this once and leaves the file for good.
        m_state.password = decodeCredential(filePassword);
        // The key is blanked rather than removed; an empty value is what the next load reads as no
        // old password.
        writeInfo(kPasswordKey, QString(), "old password not removed from the settings file");
        // With remembering off, the old password serves this run only and is not moved into the
        // vault.
        if (m_state.rememberFlag == kOn)
            storeSecret(m_state.account, m_state.password);
        finishLoading();
        return;
    }
    if (m_state.rememberFlag != kOn) {
        finishLoading();
        return;
    }
    // Asked even without an account: the answer tells whether the password
    // can be remembered at all, so the player learns it before typing.
    m_answerLimit.start(kSecretStoreAnswerLimitMs);
    // The account is captured by value, so the answer can be checked against the state's account
    // at the time it arrives.
    m_vault->read(m_state.account, [this, round, account = m_state.account](
                                       PasswordVault::Outcome outcome, const QString& password) {
        if (round != m_loadRound || m_loaded)
            return; // answered too late: the page went on without it
        // The password is taken only for a non-empty account that is still the state's account. A
        // read under an empty account only learns whether the store is there.
        if (outcome == PasswordVault::Outcome::Done && !account.isEmpty() &&
            m_state.account == account)
            m_state.password = password;
        else if (outcome == PasswordVault::Outcome::Unavailable)
            reportStoreUnavailable();
        finishLoading();
    });
}

void CredentialStore::finishLoading()
{
    m_answerLimit.stop();
    // Both the timer and the vault answer end up here. The flag turns the second arrival into a
    // no-op, so loaded is emitted once per load.
    if (m_loaded)
        return;
    m_loaded = true;
    emit loaded();
}

void CredentialStore::toggleRemember()
{
    m_state.rememberFlag = m_state.rememberFlag == kOff ? kOn : kOff;
}

void CredentialStore::storeSubmitted(const QString& account, const QString& password)
{
    // Kept before overwriting, so the old account's stored password can be removed below.
    const QString previousAccount = m_state.account;
    m_state.account = account;
    m_state.password = password;

    const char* notRemembered = "account not remembered in the settings file";
    writeInfo(kAccountKey, encodeCredential(account), notRemembered);
    // An empty password entry is written on every submit, so no older password stays in the file.
    writeInfo(kPasswordKey, QString(), notRemembered);
    writeInfo(kRememberKey, m_state.rememberFlag, notRemembered);

    // Only the remembered account may have a password in the store.
    if (previousAccount != account)
        removeSecret(previousAccount);
    // For example, remember on with an empty password removes the stored password rather than
    // storing an empty secret.
    if (m_state.rememberFlag == kOn && !password.isEmpty())
        storeSecret(account, password);
    else
        removeSecret(account);
}

void CredentialStore::storeSecret(const QString& account, const QString& password)
{
    if (account.isEmpty())
        return; // nothing to keep it under
    // Counted before the call, so a callback that runs at once still finds a count to decrement
    // and can emit writesSettled.
    writeStarted();
    m_vault->write(account, password, [this](PasswordVault::Outcome outcome) {
        if (outcome == PasswordVault::Outcome::Unavailable)
            reportStoreUnavailable();
        writeAnswered();
    });
}

void CredentialStore::removeSecret(const QString& account)
{
    if (account.isEmpty())
        return;
    writeStarted();
    m_vault->remove(account, [this](PasswordVault::Outcome) { writeAnswered(); });
}

void CredentialStore::writeStarted()
{
    ++m_pendingWrites;
}

void CredentialStore::writeAnswered()
{
    // The check keeps a stray answer from driving the count below zero; writesSettled goes out
    // only on the step down to zero.
    if (m_pendingWrites > 0 && --m_pendingWrites == 0)
        emit writesSettled();
}

void CredentialStore::waitForPendingWrites(int timeoutMs)
{
    if (!hasPendingWrites())
        return;
    QEventLoop loop;
    // Either signal quits the loop. The timer keeps a store that never answers from holding the
    // caller past timeoutMs.
    connect(this, &CredentialStore::writesSettled, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void CredentialStore::reportStoreUnavailable()
{
    // The notice flag lives in the shared login state, so only the first report in the process
    // emits the signal.
    if (m_state.secretStoreNoticeGiven)
        return;
    m_state.secretStoreNoticeGiven = true;
    qCDebug(lcLogin) << "no secret store: the password cannot be remembered";
    emit secretStoreUnavailable();
}

QString rememberedAccount()
{
    const QString account = readSetting(kInfoSection, kAccountKey, QString());
    return account.isEmpty() ? QString() : decodeCredential(account);
}

bool forgetStoredPassword(const QString& account, int waitMs)
{
    if (account.isEmpty())
        return true;
    PasswordVault vault;
    QEventLoop loop;
    // The flag catches a vault that calls back before exec. Its quit would come too early to end
    // the loop, which would otherwise wait the full waitMs.
    bool answered = false;
    bool gone = false;
    vault.remove(account, [&](PasswordVault::Outcome outcome) {
        answered = true;
        // Any outcome other than Unavailable counts as gone. No answer within waitMs leaves gone
        // false.
        gone = outcome != PasswordVault::Outcome::Unavailable;
        loop.quit();
    });
    if (!answered) {
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return gone;
}
