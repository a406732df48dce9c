#pragma once

#include "web/js_function.h"
#include "web/page_form.h"
#include "web/page_script_calls.h"

#include <QString>

#include <memory>

class CredentialStore;
struct LoginState;
struct PlayerData;

// The form on the platform's login page. It fills the page with the
// remembered login and, once per process when the player asked for it,
// submits it; it keeps what the player submits; it reads the player data
// from the page that follows a successful login; and it stops the page from
// opening a game and tells its window instead.
//
// Everything it does in the page goes through the script bridge, which
// answers asynchronously: the steps of one page run one after the other and
// stop when the page has moved on in the meantime.
class LoginPageForm : public PageForm
{
    Q_OBJECT
public:
    LoginPageForm(QWidget* hostWindow, CredentialStore* credentials, LoginState& state,
                  PlayerData& player);
    ~LoginPageForm() override;

    void onDocumentComplete(const QString& address) override;
    bool acceptNavigation(const QUrl& url, bool isMainFrame) override;

    // The page's submit button was clicked, by the player or by the page;
    // `values` holds the account and password fields as they were then.
    void onSubmitClick(const PageValues& values);
    // The page's remember box was clicked.
    void onRememberClick();

    // The login window's Tab and Enter keys, handed to the page as calls.
    // `answered` (which may be empty) runs once the page has taken the call,
    // or at once when there is nothing to call.
    void forwardTabKey(std::function<void()> answered = {});
    void forwardEnterKey(std::function<void()> answered = {});

    // Whether player data are being read from the page right now.
    bool isReadingPlayerData() const { return m_pendingPlayerReads > 0; }

signals:
    // The page is about to navigate; the address is in the login state's
    // login navigation address. Delivered synchronously, before the page goes on.
    void navigationNotice();
    // A document completed and the page is shown.
    void pageShown();
    // The player data of a completed page have been read.
    void playerDataRead();
    // The launcher is done filling a completed login page (and submitting
    // it, when it did).
    void loginPageAutomated();

private:
    void focusFirstField(const ScriptObject& document);
    void readPlayerData(const ScriptObject& document);
    void automateLoginPage(int round);
    void fillAccount(int round, const ScriptObject& window, const ScriptObject& document);
    void fillPassword(int round, const ScriptObject& window, const ScriptObject& document);
    void hookSubmitButton(int round, const ScriptObject& window, const ScriptObject& document);
    void callPage(const ScriptObject& window, const QString& id, const QString& value);
    void forwardKeyCall(const QString& id, std::function<void()> answered);
    bool isCurrent(int round) const { return round == m_documentRound; }

    CredentialStore* m_credentials;
    LoginState& m_state;
    PlayerData& m_player;
    ScriptObject m_scriptWindow; // null until a document completed
    int m_documentRound = 0;     // moves on with every document the page starts or completes
    int m_automationOwed = 0;    // a login page waiting for the remembered login
    int m_pendingPlayerReads = 0;
    std::shared_ptr<JsFunction> m_submitHandler;
    std::shared_ptr<JsFunction> m_rememberHandler;
};
