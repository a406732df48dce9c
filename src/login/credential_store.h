#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class PasswordVault;
struct LoginState;

// The remembered login between runs: the account and the two choices live in
// the settings file, the password in the desktop's secret store and nowhere
// else. Works on the process's login state.
class CredentialStore : public QObject
{
    Q_OBJECT
public:
    // How long the login page waits for the secret store's answer before it
    // goes on without the remembered password.
    static constexpr int kSecretStoreAnswerLimitMs = 10000;

    explicit CredentialStore(LoginState& state, QObject* parent = nullptr);
    ~CredentialStore() override;

    // Reads the remembered account, the remember flag and the autologin flag
    // from the settings file, and asks the secret store for the password.
    // A password an older launcher left in the settings file is taken once:
    // moved into the secret store and blanked in the file. Loaded() follows
    // (possibly at once) when the password is known or cannot be had.
    void loadCredentials();
    bool isLoaded() const { return m_loaded; }

    // The page's remember box was clicked: the flag flips. Nothing is written
    // before the next submit.
    void toggleRemember();

    // The login page was submitted with these values: the account and the
    // remember flag go into the settings file, with an empty password entry.
    // The password goes into the secret store when it is to be remembered;
    // otherwise any stored password of the account is removed, and so is the
    // one of an account that is no longer the remembered one.
    void storeSubmitted(const QString& account, const QString& password);

    // Secret store requests that have not answered yet.
    bool hasPendingWrites() const { return m_pendingWrites > 0; }
    // Runs the event loop until they have answered, at most `timeoutMs`.
    void waitForPendingWrites(int timeoutMs);

signals:
    void loaded();
    // There is no usable secret store although the password was to be
    // remembered. Emitted at most once per process.
    void secretStoreUnavailable();
    // The last pending secret store request has answered.
    void writesSettled();

private:
    void finishLoading();
    void storeSecret(const QString& account, const QString& password);
    void removeSecret(const QString& account);
    void writeStarted();
    void writeAnswered();
    void reportStoreUnavailable();

    LoginState& m_state;
    PasswordVault* m_vault;
    QTimer m_answerLimit;
    bool m_loaded = false;
    int m_loadRound = 0;
    int m_pendingWrites = 0;
};

// Uninstall: the account the settings file remembers, the only one whose
// password the secret store may hold (empty when there is none).
QString rememberedAccount();

// Uninstall: removes the password of `account` from the secret store and
// waits for the store's answer, at most `waitMs`. True when the store has no
// password of the account any more.
bool forgetStoredPassword(const QString& account, int waitMs);
