#include "launcher/command_line.h"

#include <gtest/gtest.h>

namespace {
struct Case
{
    const char* line;
    RunMode mode;
    const char* operand;
};

const char* modeName(RunMode mode)
{
    switch (mode) {
    case RunMode::Normal:
        return "normal";
    case RunMode::UninstallPrompt:
        return "uninstall prompt";
    case RunMode::Removal:
        return "removal";
    case RunMode::Update:
        return "update";
    case RunMode::Replace:
        return "replace";
    }
    return "?";
}
} // namespace

TEST(CommandLine, ChoosesModeByTheFixedOrderOfTests)
{
    const Case cases[] = {
        {"-u", RunMode::UninstallPrompt, ""}, // the last-two test wins over removal
        {"/opt/kestrane/kestrane -u", RunMode::UninstallPrompt, ""},
        {"-u /x/kestrane -u", RunMode::UninstallPrompt, ""},
        {"-d", RunMode::Update, ""},
        {"-d /home/p/.local/share/Velkar/kt/kestrane", RunMode::Replace,
         "/home/p/.local/share/Velkar/kt/kestrane"},
        {"-d /home/p q/My Games/kestrane", RunMode::Replace, "/home/p q/My Games/kestrane"},
        {"-d ", RunMode::Replace, ""},             // empty operand: the copy fails later
        {"-dx/tmp/a", RunMode::Replace, "/tmp/a"}, // the operand always starts at index 3
        {"-u /home/p/.local/share/Velkar/kt/kestrane", RunMode::Removal,
         "/home/p/.local/share/Velkar/kt/kestrane"},
        {"/opt/kestrane/kestrane -d", RunMode::Normal, ""},
        {"/opt/kestrane/kestrane 1", RunMode::Normal, ""},
        {"/opt/kestrane/kestrane", RunMode::Normal, ""},
        {"", RunMode::Normal, ""},
        {"-D", RunMode::Normal, ""}, // comparisons are case-sensitive
        {"-U", RunMode::Normal, ""},
        {" -d", RunMode::Normal, ""}, // never trimmed
        {"-d -u", RunMode::UninstallPrompt, ""},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = chooseRunMode(QString::fromUtf8(c.line));
        EXPECT_STREQ(modeName(choice.mode), modeName(c.mode)) << "line: '" << c.line << "'";
        EXPECT_EQ(choice.operand.toStdString(), c.operand) << "line: '" << c.line << "'";
    }
}

TEST(CommandLine, RawLineJoinsEveryArgumentWithOneBlankProgramIncluded)
{
    EXPECT_EQ(rawCommandLine({"/usr/bin/kestrane", "1"}), "/usr/bin/kestrane 1");
    EXPECT_EQ(rawCommandLine({"-d /a b/kestrane"}), "-d /a b/kestrane");
    // A desktop entry that passed "-u" as its own argument selects the prompt.
    EXPECT_EQ(chooseRunMode(rawCommandLine({"/p/kestrane", "-u"})).mode, RunMode::UninstallPrompt);
    // An argument "-d" after the program path never selects update mode.
    EXPECT_EQ(chooseRunMode(rawCommandLine({"/p/kestrane", "-d"})).mode, RunMode::Normal);
}
