#pragma once

#include "web/js_function.h"
#include "web/script_bridge.h"
#include "web/web_form_base.h"

#include <QObject>
#include <QString>

#include <memory>

class CredentialStore;
struct LoginState;

// The form on the platform's login page. It fills the page with the
// remembered login and, once per process when the player asked for it,
// submits it; it keeps what the player submits; it reads the player data
// from the page that follows a successful login; and it stops the page from
// opening a game and tells its window instead.
//
// Everything it does in the page goes through the script bridge, which
// answers asynchronously: the steps of one page run one after the other and
// stop when the page has moved on in the meantime.
class WebFormLogin : public QObject, public WebFormBase
{
    Q_OBJECT
public:
    WebFormLogin(QWidget* hostWindow, CredentialStore* credentials, LoginState& state);
    ~WebFormLogin() override;

    void OnDocumentComplete(const QString& url) override;
    void OnBeforeNavigate(const QString& url, bool* cancel) override;

    // The page's submit button was clicked, by the player or by the page;
    // `values` holds the account and password fields as they were then.
    void OnSubmitClick(const PageValues& values);
    // The page's remember box was clicked.
    void OnRememberClick();

    // The login window's Tab and Enter keys, handed to the page as calls.
    // `answered` (which may be empty) runs once the page has taken the call,
    // or at once when there is nothing to call.
    void ForwardTabKey(std::function<void()> answered = {});
    void ForwardEnterKey(std::function<void()> answered = {});

    // Whether player data are being read from the page right now.
    bool IsReadingPlayerData() const { return m_pendingPlayerReads > 0; }

    // The player data, as the game window reads them after the login.
    static QString GetUserCode();
    static QString GetZorbiLevel();
    static QString GetBalance();
    static QString GetIsMobile();
    static QString GetUserId();

signals:
    // The page is about to navigate; the address is in the login state's
    // login navigation address. Delivered synchronously, before the page goes on.
    void NavigationNotice();
    // A document completed and the page is shown.
    void PageShown();
    // The player data of a completed page have been read.
    void PlayerDataRead();
    // The launcher is done filling a completed login page (and submitting
    // it, when it did).
    void LoginPageAutomated();

private:
    void ReadPlayerData(const ScriptObject& document);
    void AutomateLoginPage(int round);
    void FillAccount(int round, const ScriptObject& window, const ScriptObject& document);
    void FillPassword(int round, const ScriptObject& window, const ScriptObject& document);
    void HookSubmitButton(int round, const ScriptObject& window, const ScriptObject& document);
    void CallPage(const ScriptObject& window, const QString& id, const QString& value);
    void ForwardKeyCall(const QString& id, std::function<void()> answered);
    bool IsCurrent(int round) const { return round == m_documentRound; }

    CredentialStore* m_credentials;
    LoginState& m_state;
    ScriptObject m_scriptWindow; // null until a document completed
    int m_documentRound = 0;     // moves on with every document the page starts or completes
    int m_automationOwed = 0;    // a login page waiting for the remembered login
    int m_pendingPlayerReads = 0;
    std::shared_ptr<JsFunction> m_submitHandler;
    std::shared_ptr<JsFunction> m_rememberHandler;
};
