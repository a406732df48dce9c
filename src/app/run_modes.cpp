#include "app/run_modes.h"

#include "app/install.h"
#include "app/mode_guard.h"
#include "app/statistics.h"
#include "game/game_wnd.h"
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

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velkar"));
}

int RunNormalMode(int& argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NameApplication();
    InstallQtTranslations(app);
    // The run ends with the game window's run, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    int status = 0;
    {
        // The game window runs the login window (which prepares the
        // installation) from its own start-up.
        CGameWnd game;
        status = game.exec();
    }
    statistics.flush(kStatisticsFlushMs);
    return status;
}

int RunUninstallPromptMode(int& argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NameApplication();
    InstallQtTranslations(app);
    // The closing window must not end the wait for the statistics below.
    QApplication::setQuitOnLastWindowClosed(false);
    StatisticsReporter statistics;
    // On a confirmation the removal process is already on its way while the
    // event still leaves.
    RunUninstallPrompt();
    statistics.flush(kStatisticsFlushMs);
    return 0;
}

int RunRemovalMode(const QString& target, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NameApplication();
    // Read before the settings file goes with the res folder.
    const QString account = RememberedAccount();
    if (!RemoveInstallation(target))
        return 0;
    // What the launcher stored beyond the installation: a remembered
    // password and a logged-in browser session must not outlive it.
    ForgetStoredPassword(account, kSecretStoreAnswerMs);
    RemoveWebProfileData(kProfileReleaseMs);
    return 0;
}

int RunUpdateMode(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NameApplication();
    RunUpdateJob();
    return 0;
}

int RunReplaceMode(const QString& target, int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NameApplication();
    ReplaceInstalledExecutable(target);
    return 0;
}

} // namespace

int RunChosenMode(const CommandLineChoice& choice, int& argc, char** argv)
{
    switch (choice.mode) {
    case RunMode::Normal: return RunNormalMode(argc, argv);
    case RunMode::UninstallPrompt: return RunUninstallPromptMode(argc, argv);
    case RunMode::Removal: return RunRemovalMode(choice.operand, argc, argv);
    case RunMode::Update: return RunGuardedMode([&] { return RunUpdateMode(argc, argv); });
    case RunMode::Replace: return RunGuardedMode([&] { return RunReplaceMode(choice.operand, argc, argv); });
    }
    return 0;
}
