// The guard around the update and replace modes: an exception goes to the
// update log, and the mode still ends with status 0.
#include "core/settings_store.h"
#include "core/update_log.h"
#include "launcher/mode_guard.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>

#include <stdexcept>

TEST(ModeGuard, AnExceptionIsLoggedAndTheModeEndsNormally)
{
    TempHome home;
    QDir().mkpath(getUserDataDir() + "res");
    EXPECT_EQ(runGuardedMode([]() -> int { throw std::runtime_error("connection reset"); }), 0);
    EXPECT_EQ(runGuardedMode([] { return 0; }), 0);
    const QByteArray bytes = readAll(updateLogPath());
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("\tTry Commond -d Exception"));
    EXPECT_TRUE(lines[1].endsWith("\tconnection reset"));
}
