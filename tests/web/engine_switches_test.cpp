/*
 * withLauncherEngineSwitches is expected to append --renderer-process-limit=1 to the given switch
 * string unless a switch of exactly that name is already present, with or without a value, and to
 * leave a blank string as just the limit.
 */
#include "web/engine_switches.h"

#include <gtest/gtest.h>

TEST(EngineSwitches, OneRendererProcessUnlessTheOperatorSaidOtherwise)
{
    const struct
    {
        QByteArray given;
        QByteArray expected;
    } cases[] = {
        {"", "--renderer-process-limit=1"},
        {"  ", "--renderer-process-limit=1"},
        {"--disable-gpu --no-first-run", "--disable-gpu --no-first-run --renderer-process-limit=1"},
        {"--renderer-process-limit=4 --disable-gpu", "--renderer-process-limit=4 --disable-gpu"},
        {"--disable-gpu --renderer-process-limit", "--disable-gpu --renderer-process-limit"},
        // A longer switch with the same start is another switch.
        {"--renderer-process-limit-x=2", "--renderer-process-limit-x=2 --renderer-process-limit=1"},
    };
    // The given string is printed on failure, so a mismatch names its case.
    for (const auto& c : cases)
        EXPECT_EQ(withLauncherEngineSwitches(c.given), c.expected) << c.given.constData();
}
