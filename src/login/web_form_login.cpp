#include "login/web_form_login.h"

#include "login/credential_store.h"
#include "login/login_logging.h"
#include "login/login_state.h"
#include "login/player_data.h"
#include "web/page_contract.h"

#include <QWebEnginePage>

namespace Contract = PageContract::Login;

namespace {

const QString kOn = QStringLiteral("1");

// Looks element `id` up in `document`; `done` learns whether it is there.
void FindElement(const ScriptObject& document, const QString& id,
                 std::function<void(bool found)> done)
{
    InvokeMethod(document, PageContract::kGetElementById, {id},
                 [done = std::move(done)](const ScriptResult& result) {
                     done(result.Ok() && !result.object.IsNull());
                 });
}

} // namespace

WebFormLogin::WebFormLogin(QWidget* hostWindow, CredentialStore* credentials, LoginState& state)
    : WebFormBase(WebFormKind::Login, hostWindow), m_credentials(credentials), m_state(state)
{
    // The submit handler gets the fields as they were at the click, so a
    // page that moves on right after the click loses nothing.
    m_submitHandler =
        std::make_shared<JsFunction>([this](const PageValues& values) { OnSubmitClick(values); },
                                     QStringList{Contract::kCode, Contract::kPassword});
    m_rememberHandler =
        std::make_shared<JsFunction>([this](const PageValues&) { OnRememberClick(); });

    if (QWebEnginePage* page = GetWebBrowser()) {
        connect(page, &QWebEnginePage::loadStarted, this, [this] { ++m_documentRound; });
    }
    if (m_credentials) {
        connect(m_credentials, &CredentialStore::Loaded, this, [this] {
            const int round = std::exchange(m_automationOwed, 0);
            if (round != 0)
                AutomateLoginPage(round);
        });
    }
}

WebFormLogin::~WebFormLogin() = default;

void WebFormLogin::OnBeforeNavigate(const QString& url, bool* cancel)
{
    if (IsGameAddress(url))
        *cancel = true; // the game opens in the game window, not here
    if (GetHostWindow()) {
        m_state.loginNavigationAddress = url;
        emit NavigationNotice();
    }
}

void WebFormLogin::OnDocumentComplete(const QString& url)
{
    const int round = ++m_documentRound;
    ShowPage();
    emit PageShown();

    m_scriptWindow = GetScriptWindow();
    if (m_scriptWindow.IsNull())
        return;
    const ScriptObject document = m_scriptWindow.Property(PageContract::kDocument);
    if (IsPlayerDataAddress(url))
        ReadPlayerData(document);

    // A page under any other address than the one opened (after a redirect,
    // say) is shown as it is.
    if (url != GetUrl())
        return;
    if (m_credentials && !m_credentials->IsLoaded()) {
        m_automationOwed = round; // filled once the secret store has answered
        return;
    }
    AutomateLoginPage(round);
}

void WebFormLogin::ReadPlayerData(const ScriptObject& document)
{
    struct Reading
    {
        PlayerData values;
        int remaining = 5;
    };
    auto reading = std::make_shared<Reading>();
    ++m_pendingPlayerReads;
    // Every value is replaced, by the empty text when its element is missing.
    const auto read = [this, reading, document](const QString& id, QString PlayerData::*field) {
        GetElementValue(document, id, [this, reading, field](const QString& value) {
            reading->values.*field = value;
            if (--reading->remaining > 0)
                return;
            ThePlayerData() = reading->values;
            --m_pendingPlayerReads;
            qCDebug(lcLogin) << "player data read";
            emit PlayerDataRead();
        });
    };
    read(Contract::kUserCode, &PlayerData::userCode);
    read(Contract::kZorbiLevel, &PlayerData::zorbiLevel);
    read(Contract::kBalance, &PlayerData::balance);
    read(Contract::kIsMobile, &PlayerData::isMobile);
    read(Contract::kUserId, &PlayerData::userId);
}

// The login page is filled in the order remember box, account, password,
// submit button; each step looks its element up again, and a missing element
// skips only its own step. A page that moved on stops the sequence.
void WebFormLogin::AutomateLoginPage(int round)
{
    if (!IsCurrent(round))
        return;
    const ScriptObject window = m_scriptWindow;
    const ScriptObject document = window.Property(PageContract::kDocument);
    AttachClickHandler(document, Contract::kRememberPassword, m_rememberHandler,
                       [this, round, window, document](bool attached) {
                           if (!IsCurrent(round))
                               return;
                           if (attached)
                               CallPage(window, Contract::kRememberPassword, m_state.rememberFlag);
                           FillAccount(round, window, document);
                       });
}

void WebFormLogin::FillAccount(int round, const ScriptObject& window, const ScriptObject& document)
{
    FindElement(document, Contract::kCode, [this, round, window, document](bool found) {
        if (!IsCurrent(round))
            return;
        if (found && !m_state.account.isEmpty())
            CallPage(window, Contract::kCode, m_state.account);
        FillPassword(round, window, document);
    });
}

void WebFormLogin::FillPassword(int round, const ScriptObject& window, const ScriptObject& document)
{
    FindElement(document, Contract::kPassword, [this, round, window, document](bool found) {
        if (!IsCurrent(round))
            return;
        if (found)
            CallPage(window, Contract::kPassword,
                     m_state.rememberFlag == kOn ? m_state.password : QString());
        HookSubmitButton(round, window, document);
    });
}

void WebFormLogin::HookSubmitButton(int round, const ScriptObject& window,
                                    const ScriptObject& document)
{
    AttachClickHandler(
        document, Contract::kSubmitButton, m_submitHandler, [this, round, window](bool attached) {
            if (!IsCurrent(round))
                return;
            // The one automatic attempt of the process is used up by the first
            // login page that can be submitted, whether or not it is made.
            bool submitted = false;
            if (attached && m_state.autoLoginPending) {
                m_state.autoLoginPending = false;
                if (!m_state.account.isEmpty() && !m_state.password.isEmpty() &&
                    m_state.autoLoginFlag == kOn) {
                    CallPage(window, Contract::kSubmitButton, m_state.autoLoginFlag);
                    submitted = true;
                }
            }
            qCDebug(lcLogin) << "login page filled" << (submitted ? "and submitted" : "");
            emit LoginPageAutomated();
        });
}

void WebFormLogin::CallPage(const ScriptObject& window, const QString& id, const QString& value)
{
    CallSetControlValue(window, PageContract::kSetControlValue, id, value);
}

void WebFormLogin::OnSubmitClick(const PageValues& values)
{
    if (m_credentials)
        m_credentials->StoreSubmitted(values.value(Contract::kCode),
                                      values.value(Contract::kPassword));
}

void WebFormLogin::OnRememberClick()
{
    if (m_credentials)
        m_credentials->ToggleRemember();
}

void WebFormLogin::ForwardTabKey(std::function<void()> answered)
{
    ForwardKeyCall(Contract::kTabCall, std::move(answered));
}

void WebFormLogin::ForwardEnterKey(std::function<void()> answered)
{
    ForwardKeyCall(Contract::kSubmitButton, std::move(answered));
}

// Keys reach the page only as calls, and only a page that can be submitted
// gets them.
void WebFormLogin::ForwardKeyCall(const QString& id, std::function<void()> answered)
{
    if (!answered)
        answered = [] {};
    if (m_scriptWindow.IsNull()) {
        answered();
        return;
    }
    const ScriptObject window = m_scriptWindow;
    FindElement(window.Property(PageContract::kDocument), Contract::kSubmitButton,
                [window, id, answered = std::move(answered)](bool found) {
                    if (!found) {
                        answered();
                        return;
                    }
                    CallSetControlValue(window, PageContract::kSetControlValue, id, kOn,
                                        [answered](bool) { answered(); });
                });
}

QString WebFormLogin::GetUserCode()
{
    return ::GetUserCode();
}

QString WebFormLogin::GetZorbiLevel()
{
    return ::GetZorbiLevel();
}

QString WebFormLogin::GetBalance()
{
    return ::GetBalance();
}

QString WebFormLogin::GetIsMobile()
{
    return ::GetIsMobile();
}

QString WebFormLogin::GetUserId()
{
    return ::GetUserId();
}
