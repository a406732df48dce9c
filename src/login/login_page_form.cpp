#include "login/login_page_form.h"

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
void findElement(const ScriptObject& document, const QString& id,
                 std::function<void(bool found)> done)
{
    invokeMethod(document, PageContract::kGetElementById, {id},
                 [done = std::move(done)](const ScriptResult& result) {
                     done(result.ok() && !result.object.isNull());
                 });
}

} // namespace

LoginPageForm::LoginPageForm(QWidget* hostWindow, CredentialStore* credentials, LoginState& state,
                             PlayerData& player)
    : PageForm(PageFormKind::Login, hostWindow), m_credentials(credentials), m_state(state),
      m_player(player)
{
    // The submit handler gets the fields as they were at the click, so a
    // page that moves on right after the click loses nothing.
    m_submitHandler = handler([this](const PageValues& values) { onSubmitClick(values); },
                              QStringList{Contract::kCode, Contract::kPassword});
    m_rememberHandler = handler([this](const PageValues&) { onRememberClick(); });

    if (QWebEnginePage* webPage = page()) {
        connect(webPage, &QWebEnginePage::loadStarted, this, [this] { ++m_documentRound; });
    }
    if (m_credentials) {
        connect(m_credentials, &CredentialStore::loaded, this, [this] {
            const int round = std::exchange(m_automationOwed, 0);
            if (round != 0)
                automateLoginPage(round);
        });
    }
}

LoginPageForm::~LoginPageForm() = default;

bool LoginPageForm::acceptNavigation(const QUrl& url, bool isMainFrame)
{
    // A frame (another site's, say) loads what it likes inside the page; it
    // never chooses the game.
    if (!isMainFrame)
        return true;
    const QString address = url.toString(QUrl::FullyEncoded);
    if (hostWindow()) {
        m_state.loginNavigationAddress = address;
        emit navigationNotice();
    }
    // The game opens in the game window, not here.
    return !isGameAddress(address);
}

void LoginPageForm::onDocumentComplete(const QString& address)
{
    const int round = ++m_documentRound;
    showPage();
    emit pageShown();

    m_scriptWindow = scriptWindow();
    if (m_scriptWindow.isNull())
        return;
    const ScriptObject document = m_scriptWindow.property(PageContract::kDocument);
    if (isPlayerDataAddress(address))
        readPlayerData(document);

    // A page under any other address than the one opened (after a redirect,
    // say) is shown as it is.
    if (address != url())
        return;
    focusFirstField(document);
    if (m_credentials && !m_credentials->isLoaded()) {
        m_automationOwed = round; // filled once the secret store has answered
        return;
    }
    automateLoginPage(round);
}

// A player types the account the moment the page shows; a page that put its
// own caret somewhere keeps it. The remembered account will be filled in, so
// the caret goes to the password then.
void LoginPageForm::focusFirstField(const ScriptObject& document)
{
    const QString id =
        m_state.account.isEmpty() ? QString(Contract::kCode) : QString(Contract::kPassword);
    const ScriptObject active = document.property(QStringLiteral("activeElement"));
    getProperty(active, QStringLiteral("tagName"), [document, id](const ScriptResult& result) {
        const QString tag = result.value.toString();
        if (!tag.isEmpty() && tag.compare(QLatin1String("body"), Qt::CaseInsensitive) != 0)
            return;
        const ScriptObject field = document.call(QStringLiteral("getElementById"), {id});
        invokeMethod(field, QStringLiteral("focus"), {});
    });
}

void LoginPageForm::readPlayerData(const ScriptObject& document)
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
        getElementValue(document, id, [this, reading, field](const QString& value) {
            reading->values.*field = value;
            if (--reading->remaining > 0)
                return;
            m_player = reading->values;
            --m_pendingPlayerReads;
            qCDebug(lcLogin) << "player data read";
            emit playerDataRead();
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
void LoginPageForm::automateLoginPage(int round)
{
    if (!isCurrent(round))
        return;
    const ScriptObject window = m_scriptWindow;
    const ScriptObject document = window.property(PageContract::kDocument);
    attachClickHandler(document, Contract::kRememberPassword, m_rememberHandler,
                       [this, round, window, document](bool attached) {
                           if (!isCurrent(round))
                               return;
                           if (attached)
                               callPage(window, Contract::kRememberPassword, m_state.rememberFlag);
                           fillAccount(round, window, document);
                       });
}

void LoginPageForm::fillAccount(int round, const ScriptObject& window, const ScriptObject& document)
{
    findElement(document, Contract::kCode, [this, round, window, document](bool found) {
        if (!isCurrent(round))
            return;
        if (found && !m_state.account.isEmpty())
            callPage(window, Contract::kCode, m_state.account);
        fillPassword(round, window, document);
    });
}

void LoginPageForm::fillPassword(int round, const ScriptObject& window,
                                 const ScriptObject& document)
{
    findElement(document, Contract::kPassword, [this, round, window, document](bool found) {
        if (!isCurrent(round))
            return;
        if (found)
            callPage(window, Contract::kPassword,
                     m_state.rememberFlag == kOn ? m_state.password : QString());
        hookSubmitButton(round, window, document);
    });
}

void LoginPageForm::hookSubmitButton(int round, const ScriptObject& window,
                                     const ScriptObject& document)
{
    attachClickHandler(
        document, Contract::kSubmitButton, m_submitHandler, [this, round, window](bool attached) {
            if (!isCurrent(round))
                return;
            // The one automatic attempt of the process is used up by the first
            // login page that can be submitted, whether or not it is made.
            bool submitted = false;
            if (attached && m_state.autoLoginPending) {
                m_state.autoLoginPending = false;
                if (!m_state.account.isEmpty() && !m_state.password.isEmpty() &&
                    m_state.autoLoginFlag == kOn) {
                    callPage(window, Contract::kSubmitButton, m_state.autoLoginFlag);
                    submitted = true;
                }
            }
            qCDebug(lcLogin) << "login page filled" << (submitted ? "and submitted" : "");
            emit loginPageAutomated();
        });
}

void LoginPageForm::callPage(const ScriptObject& window, const QString& id, const QString& value)
{
    callSetControlValue(window, PageContract::kSetControlValue, id, value);
}

void LoginPageForm::onSubmitClick(const PageValues& values)
{
    if (m_credentials)
        m_credentials->storeSubmitted(values.value(Contract::kCode),
                                      values.value(Contract::kPassword));
}

void LoginPageForm::onRememberClick()
{
    if (m_credentials)
        m_credentials->toggleRemember();
}

void LoginPageForm::forwardTabKey(std::function<void()> answered)
{
    forwardKeyCall(Contract::kTabCall, std::move(answered));
}

void LoginPageForm::forwardEnterKey(std::function<void()> answered)
{
    forwardKeyCall(Contract::kSubmitButton, std::move(answered));
}

// Keys reach the page only as calls, and only a page that can be submitted
// gets them.
void LoginPageForm::forwardKeyCall(const QString& id, std::function<void()> answered)
{
    if (!answered)
        answered = [] {};
    if (m_scriptWindow.isNull()) {
        answered();
        return;
    }
    const ScriptObject window = m_scriptWindow;
    findElement(window.property(PageContract::kDocument), Contract::kSubmitButton,
                [window, id, answered = std::move(answered)](bool found) {
                    if (!found) {
                        answered();
                        return;
                    }
                    callSetControlValue(window, PageContract::kSetControlValue, id, kOn,
                                        [answered](bool) { answered(); });
                });
}
