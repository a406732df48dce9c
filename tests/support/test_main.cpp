// The main of every GoogleTest program that does not bring its own: a Qt
// application object (with widgets when a display is there) and a temporary
// HOME for the whole run, so no test can touch the real profile.
#include "temp_home.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {
// A program whose cases need a display asks for one with KESTRANE_WANTS_DISPLAY=1
// (set by ctest): it then runs itself again under tests/support/with-display,
// which gives it its own Xvfb, D-Bus session and HOME.
void runUnderOwnDisplayIfWanted(int argc, char** argv)
{
    if (qgetenv("KESTRANE_WANTS_DISPLAY") != "1" ||
        qEnvironmentVariableIsSet("KESTRANE_IN_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return;
    qputenv("KESTRANE_IN_DISPLAY", "1");
    std::vector<char*> args;
    static char wrapper[] = KESTRANE_SOURCE_DIR "/tests/support/with-display";
    args.push_back(wrapper);
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(wrapper, args.data());
    std::perror("with-display");
    std::exit(1);
}
} // namespace

int main(int argc, char** argv)
{
    runUnderOwnDisplayIfWanted(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TempHome home;
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    return RUN_ALL_TESTS();
}
