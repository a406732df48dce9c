#include "launcher/run_modes.h"

#include "core/install.h"
#include "core/statistics.h"
#include "game/game_window.h"
#include "launcher/game_run.h"
#include "launcher/login_runner.h"
#include "launcher/mode_guard.h"
#include "login/credential_store.h"
#include "ui/qt_translations.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_prompt.h"
#include "update/replacement.h"
#include "update/update_process.h"
#include "web/web_profile.h"

#include <QApplication>
#include <QCoreApplication>

namespace {
// Pings still on their way get this long to leave before the process ends.
constexpr int kStatisticsFlushMs = 3000;
// How long the removal waits for the secret store's answer, and for the
// uninstall prompt (which still flushes its statistics) to let go of the
// browser profile.
constexpr int kSecretStoreAnswerMs = 10000;
constexpr int kProfileReleaseMs = kStatisticsFlushMs + 10000;

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velkar"));
}

int runNormalMode(int& argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    nameApplication();
    installQtTranslations(app);
    // The run ends with the game window's run, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    int status = 0;
    {
        // The game window waits, unseen, while the login window (which
        // prepares the installation) runs; it starts with what the login
        // caught while the login window is still on screen.
        GameWindow game(GameWindow::Services{startUpdateProcess});
        GameRun run(game);
        const auto entry = [](const LoginOutcome& login) {
            return GameEntry{login.gameUrl, login.userCode, login.userId, login.balance};
        };
        const LoginOutcome login = runLoginWindow(
            [&game, &entry](const LoginOutcome& outcome) { game.start(entry(outcome)); });
        game.start(entry(login));
        status = run.exec();
    }
    statistics.flush(kStatisticsFlushMs);
    return status;
}

int runUninstallPromptMode(int& argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    nameApplication();
    installQtTranslations(app);
    // The closing window must not end the wait for the statistics below.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    // On a confirmation the removal process is already on its way while the
    // event still leaves.
    runUninstallPrompt();
    statistics.flush(kStatisticsFlushMs);
    return 0;
}

int runRemovalMode(const QString& target, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    // Read before the settings file goes with the res folder.
    const QString account = rememberedAccount();
    if (!removeInstallation(target))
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
