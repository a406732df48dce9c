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
// The test command sets KESTRANE_NO_SKIPS=1 where every test can run (as
// root on a machine that scripts/setup prepared): a test that skips there
// lacks a program or a right it needs, and must not pass unnoticed.
bool skipsCountAsFailures()
{
    return qgetenv("KESTRANE_NO_SKIPS") == "1";
}

int failIfAnySkipped(int result)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.skipped_test_count() == 0)
        return result;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (info.result()->Skipped())
                std::fprintf(stderr, "skipped, which fails here (KESTRANE_NO_SKIPS=1): %s.%s\n",
                             suite.name(), info.name());
        }
    }
    return 1;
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
    const int result = RUN_ALL_TESTS();
    return skipsCountAsFailures() ? failIfAnySkipped(result) : result;
}
