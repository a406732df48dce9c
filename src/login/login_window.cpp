#include "login/login_window.h"

#include "core/background_music.h"
#include "core/digests.h"
#include "core/install.h"
#include "core/statistics.h"
#include "core/string_table.h"
#include "login/credential_store.h"
#include "login/login_input.h"
#include "login/login_key_order.h"
#include "login/login_logging.h"
#include "login/login_page_form.h"
#include "login/login_state.h"
#include "os/elf_version_note.h"
#include "os/process_exit.h"
#include "ui/image_button.h"
#include "ui/quit_question.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_font.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"
#include "web/page_form.h"
#include "web/page_input_barrier.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineView>
#include <QWindow>

namespace {

constexpr QSize kWindowSize(640, 414);
// The version text: near the bottom right corner, in the launcher's gold.
constexpr QColor kVersionColour(252, 204, 119);
constexpr int kVersionFontPixels = 10;
// What may still be on its way when the player quits gets this long.
constexpr int kQuitSettleMs = 3000;

} // namespace

// Sees every event of the login window and its children, the page included,
// before they are delivered: Enter and Tab go to the page only as calls, Esc
// and Space go nowhere, and a press near the top drags the window.
class LoginMessageFilter : public QObject
{
public:
    explicit LoginMessageFilter(LoginWindow* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return inDialog(watched) &&
                   m_dialog->m_keyOrder->filterKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            if (inDialog(watched))
                m_dialog->pressSeen(static_cast<QMouseEvent*>(event), false);
            return false;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return inDialog(watched) && m_dialog->m_drag->follow(event);
        default:
            return false;
        }
    }

private:
    bool inDialog(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == m_dialog;
    }

    LoginWindow* m_dialog;
};

LoginWindow::LoginWindow(LoginState& state, PlayerData& player, QWidget* parent)
    : QDialog(parent), m_state(state), m_player(player),
      m_credentials(new CredentialStore(state, this))
{
    setObjectName(QStringLiteral("loginWindow"));
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    setWindowIcon(loadIconResource(IDI_PROGRAM));

    // Pure green of the background is cut away, the rest very slightly translucent.
    m_look = new SkinnedWindowLook(this);
    m_drag = new WindowDrag(this);
    m_look->setLayered(true, SkinnedWindowLook::kLayeredAlpha);
    setFixedSize(kWindowSize);
    // No caption: the window draws its own buttons and is dragged by its background.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    const QRect showRect = pageFormShowRect(PageFormKind::Login, rect());
    // Under the page, left of the version text: where the player is told
    // that the password cannot be remembered.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("secretStoreNotice"));
    m_notice->setFont(arialFont(11));
    m_notice->setStyleSheet(QStringLiteral("color: rgb(252, 204, 119);"));
    m_notice->setGeometry(showRect.left(), showRect.bottom() + 1, showRect.width() - 90,
                          height() - showRect.bottom() - 1);
    m_notice->hide();
    connect(m_credentials, &CredentialStore::secretStoreUnavailable, this,
            &LoginWindow::showSecretStoreNotice);
    connect(m_credentials, &CredentialStore::writesSettled, this, &LoginWindow::endIfSettled);
    m_credentials->loadCredentials();

    m_look->setBackgroundBitmap(IDB_LOGIN_BACKGROUND);

    m_form = std::make_unique<LoginPageForm>(this, m_credentials, m_state, m_player);
    connect(m_form.get(), &LoginPageForm::navigationNotice, this, &LoginWindow::onLoginNavigation);
    connect(m_form.get(), &LoginPageForm::playerDataRead, this, &LoginWindow::endIfSettled);
    m_form->activateInPlace();

    createButtons();

    m_form->setShowRect(showRect);
    m_form->addProblemPanel(QStringLiteral("无法打开登录页面"),
                            [] { return loadString(IDS_LOGIN_PAGE); });

    m_form->navigate(loadString(IDS_LOGIN_PAGE));
    m_form->hidePage(); // shown when its document completes

    m_versionText = getFileVersionText(QCoreApplication::applicationFilePath());
    m_keyOrder = new LoginKeyOrder(
        [form = m_form.get()]() -> QWidget* {
            QWebEngineView* view = form->view();
            return view ? view->focusProxy() : nullptr;
        },
        [form = m_form.get()](LoginKeyAction action, std::function<void()> answered) {
            if (action == LoginKeyAction::ForwardEnter)
                form->forwardEnterKey(std::move(answered));
            else
                form->forwardTabKey(std::move(answered));
        },
        this);
    if (QWebEngineView* view = m_form->view())
        PageInputBarrier::hideMarkerFrom(view->page());
    m_settleLimit.setSingleShot(true);
    connect(&m_settleLimit, &QTimer::timeout, this, [this] {
        if (m_ending)
            endWithGame();
    });
    qApp->installEventFilter(new LoginMessageFilter(this));

    // The files and the player's sound setting off the main thread, which
    // also runs the engine that loads the page; the clip once they are there.
    m_installPreparation = prepareInstallInBackground();
    m_installPreparation.then(this, [this] {
        playBackgroundMusic(backgroundMusicPath());
        emit installationPrepared();
        endIfSettled();
    });
}

LoginWindow::~LoginWindow()
{
    // No file of the installation is left to a thread that outlives the window.
    m_installPreparation.waitForFinished();
}

// Both buttons sit over the page's top right corner: the page shows
// around their round faces.
void LoginWindow::createButtons()
{
    m_minimizeButton = new ImageButton(this);
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_minimizeButton->setGeometry(width() - 52, 18, 22, 22);
    m_minimizeButton->setImages(IDP_MINIMIZE, IDP_MINIMIZE_HOVER, IDP_MINIMIZE_PRESSED);
    m_minimizeButton->setShowsWhatIsBehind(true);
    m_minimizeButton->raise();
    connect(m_minimizeButton, &ImageButton::clicked, this, &QWidget::showMinimized);

    m_closeButton = new ImageButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(width() - 28, 18, 22, 22);
    m_closeButton->setImages(IDP_CLOSE, IDP_CLOSE_HOVER, IDP_CLOSE_PRESSED);
    m_closeButton->setShowsWhatIsBehind(true);
    m_closeButton->raise();
    connect(m_closeButton, &ImageButton::clicked, this, &LoginWindow::runQuitConfirmation);
}

QString LoginWindow::gameUrl() const
{
    return m_gameUrl;
}

void LoginWindow::onLoginNavigation()
{
    const QString address = m_state.loginNavigationAddress;
    if (!isGameAddress(address))
        return;
    m_gameUrl = address;
    qCDebug(lcLogin) << "game address caught:" << address;
    endWithGameAddress();
}

// The window ends once the player data being read and the password being
// stored have arrived, so the game window finds them in place.
void LoginWindow::endWithGameAddress()
{
    m_ending = true;
    if (!m_settleLimit.isActive())
        m_settleLimit.start(kSettleLimitMs);
    endIfSettled();
}

void LoginWindow::endIfSettled()
{
    // The game window reads the settings file that the preparation unpacks.
    if (!m_ending || (m_form && m_form->isReadingPlayerData()) ||
        m_credentials->hasPendingWrites() || !m_installPreparation.isFinished())
        return;
    m_settleLimit.stop();
    endWithGame();
}

void LoginWindow::endWithGame()
{
    m_ending = false;
    // Past the settle limit too, the game window finds the installation in place.
    m_installPreparation.waitForFinished();
    emit gameReached();
    done(QDialog::Accepted);
}

void LoginWindow::showSecretStoreNotice()
{
    m_notice->setText(
        QStringLiteral("此电脑没有可用的密码保管服务，登录器无法记住密码，每次登录请输入密码。"));
    m_notice->show();
    m_notice->raise();
}

void LoginWindow::runQuitConfirmation()
{
    if (askToQuit(this))
        quitProcess();
    // The keyboard comes back to the page, with or without a window manager.
    activateWindow();
}

// Ends the process at once, wherever the login window was run from. The
// settings file is written synchronously already; the secret store and the
// statistics get a short while to take what is on its way.
void LoginWindow::quitProcess()
{
    hide();
    m_form.reset();
    m_credentials->waitForPendingWrites(kQuitSettleMs);
    m_installPreparation.waitForFinished();
    if (StatisticsReporter* statistics = StatisticsReporter::instance())
        statistics->flush(kQuitSettleMs);
    exitProcessNow(0);
}

void LoginWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(arialFont(kVersionFontPixels));
    painter.setPen(kVersionColour);
    const QRect layout(width() - 80, height() - 15, 200, 31);
    const QString text =
        painter.fontMetrics().elidedText(m_versionText, Qt::ElideRight, layout.width());
    painter.drawText(layout, Qt::AlignLeft | Qt::AlignTop, text);
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    // Alt+F4 and the task bar's close ask the same question as the close button.
    event->ignore();
    runQuitConfirmation();
}

void LoginWindow::reject()
{
    // Esc and its like never close the login window: it ends with a game or a quit.
}

void LoginWindow::mousePressEvent(QMouseEvent* event)
{
    // The bare background drags the window, wherever it is pressed.
    if (event->button() == Qt::LeftButton)
        pressSeen(event, true);
    QDialog::mousePressEvent(event);
}

void LoginWindow::pressSeen(QMouseEvent* event, bool onBackground)
{
    if (event->button() != Qt::LeftButton)
        return;
    // One press reaches the filter and, when nobody takes it, the window
    // itself; it starts one drag at most.
    if (m_hasDragPress && event->timestamp() == m_dragPressTimestamp)
        return;
    const QPoint globalPos = event->globalPosition().toPoint();
    const QList<QRect> buttons = {
        QRect(m_closeButton->mapToGlobal(QPoint(0, 0)), m_closeButton->size()),
        QRect(m_minimizeButton->mapToGlobal(QPoint(0, 0)), m_minimizeButton->size()),
    };
    if (!onBackground && !startsDragFromTopStrip(frameGeometry(), globalPos, buttons))
        return;
    m_hasDragPress = true;
    m_dragPressTimestamp = event->timestamp();
    m_drag->begin(globalPos);
}
