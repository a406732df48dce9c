#include "launcher/run_modes.h"

#include "core/install.h"
#include "core/install_kind.h"
#include "core/leftovers.h"
#include "core/settings_store.h"
#include "core/statistics.h"
#include "game/game_window.h"
#include "launcher/game_run.h"
#include "launcher/login_runner.h"
#include "launcher/mode_guard.h"
#include "launcher/qt_platform.h"
#include "launcher/single_instance.h"
#include "login/credential_store.h"
#include "ui/qt_translations.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_prompt.h"
#include "update/replacement.h"
#include "update/update_process.h"
#include "web/scene_backend.h"
#include "web/web_profile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
// Pings still on their way get this long to leave before the process ends.
constexpr int kStatisticsFlushMs = 3000;
// How long the removal waits for the secret store's answer, and for the
// uninstall prompt (which still flushes its statistics) to let go of the
// browser profile.
constexpr int kSecretStoreAnswerMs = 10000;
constexpr int kProfileReleaseMs = kStatisticsFlushMs + 10000;
// How long a second start waits for the running launcher to answer, or to
// end when it is on its way out.
constexpr int kHandOverWaitMs = 10000;

Q_LOGGING_CATEGORY(lcRun, "kestrane.launcher", QtInfoMsg)

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velkar"));
}

// Shows `window` as the player left it before hiding or minimising it, in
// front, with the keyboard.
void bringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// A second start wants the launcher: the login window while it runs; then
// the game window, shown again as the tray icon shows it when the boss key
// or the minimise button hid it, with any dialog over it on top.
void comeForward(GameWindow& game, bool gameStarted)
{
    if (gameStarted) {
        game.bringBack();
        bringToFront(&game);
    }
    if (QWidget* dialog = QApplication::activeModalWidget())
        bringToFront(dialog);
}

int runNormalMode(int& argc, char** argv)
{
    const bool platformChosen = applyQtPlatformChoice();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM");
    nameApplication();
    SingleInstance instance(singleInstanceFolder(), singleInstanceName(getUserDataDir()));
    switch (instance.claim(kHandOverWaitMs)) {
    case SingleInstance::Start::HandedOver:
        return 0;
    case SingleInstance::Start::NoAnswer:
        qCWarning(lcRun) << "another Kestrane launcher is running but does not answer; ending";
        return 1;
    case SingleInstance::Start::First:
        break;
    }
    // Before the first page: how pages are drawn is fixed for the process.
    chooseSceneBackend();
    installQtTranslations(app);
    removeLauncherLeftovers();
    // The run ends with the game window's run, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    int status = 0;
    {
        // The game window waits, unseen, while the login window (which
        // prepares the installation) runs; it starts with what the login
        // caught while the login window is still on screen.
        // A packaged launcher is updated by the package manager, never on quit.
        GameWindow game(GameWindow::Services{keepsItsOwnCopy(builtInstallKind())
                                                 ? std::function<void()>(startUpdateProcess)
                                                 : std::function<void()>()});
        GameRun run(game);
        bool gameStarted = false;
        QObject::connect(&instance, &SingleInstance::comeForwardRequested, &game,
                         [&] { comeForward(game, gameStarted); });
        instance.listen();
        const auto entry = [](const LoginOutcome& login) {
            return GameEntry{login.gameUrl, login.userCode, login.userId, login.balance};
        };
        const LoginOutcome login = runLoginWindow([&](const LoginOutcome& outcome) {
            game.start(entry(outcome));
            gameStarted = true;
        });
        game.start(entry(login));
        gameStarted = true;
        status = run.exec();
        instance.stopListening();
    }
    statistics.flush(kStatisticsFlushMs);
    return status;
}

int runUninstallPromptMode(int& argc, char** argv)
{
    const bool platformChosen = applyQtPlatformChoice();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM");
    nameApplication();
    chooseSceneBackend();
    installQtTranslations(app);
    // The closing window must not end the wait for the statistics below.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    // On a confirmation the removal process is already on its way while the
    // event still leaves.
    const InstallKind kind = builtInstallKind();
    runUninstallPrompt(kind,
                       keepsItsOwnCopy(kind) ? startRemovalProcess : startPlayerDataRemovalProcess);
    statistics.flush(kStatisticsFlushMs);
    return 0;
}

int runRemovalMode(const QString& target, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    // Read before the settings file goes with the res folder.
    const QString account = rememberedAccount();
    const bool removed = keepsItsOwnCopy(builtInstallKind())
                             ? removeInstallation(target)
                             : removePlayerData(target, QCoreApplication::applicationFilePath());
    if (!removed)
        return 0;
    // What the launcher stored beyond the installation: a remembered
    // password and a logged-in browser session must not outlive it.
    forgetStoredPassword(account, kSecretStoreAnswerMs);
    removeWebProfileData(kProfileReleaseMs);
    return 0;
}

int runUpdateMode(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    runUpdateJob();
    return 0;
}

int runReplaceMode(const QString& target, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    replaceInstalledExecutable(target);
    return 0;
}

} // namespace

int runChosenMode(const CommandLineChoice& choice, int& argc, char** argv)
{
    // The package manager alone updates and replaces a packaged launcher.
    const bool updating = choice.mode == RunMode::Update || choice.mode == RunMode::Replace;
    if (updating && !keepsItsOwnCopy(builtInstallKind()))
        return 0;
    switch (choice.mode) {
    case RunMode::Normal:
        return runNormalMode(argc, argv);
    case RunMode::UninstallPrompt:
        return runUninstallPromptMode(argc, argv);
    case RunMode::Removal:
        return runRemovalMode(choice.operand, argc, argv);
    case RunMode::Update:
        return runGuardedMode([&] { return runUpdateMode(argc, argv); });
    case RunMode::Replace:
        return runGuardedMode([&] { return runReplaceMode(choice.operand, argc, argv); });
    }
    return 0;
}
