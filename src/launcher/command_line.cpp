/*
 * Picks a run mode by plain prefix and suffix tests on the raw command line.
 */
#include "launcher/command_line.h"

QString rawCommandLine(const QStringList& arguments)
{
    return arguments.join(u' ');
}

CommandLineChoice chooseRunMode(const QString& commandLine)
{
    // Skips the flag and one separator: "-d /p" gives "/p"; three characters or fewer give an
    // empty operand.
    const auto operand = [&] { return commandLine.size() > 3 ? commandLine.mid(3) : QString(); };
    // Tested first, so a line ending in -u is the prompt even when it starts with -d or -u.
    if (commandLine.endsWith(u"-u"))
        return {RunMode::UninstallPrompt, {}};
    if (commandLine.startsWith(u"-d"))
        return commandLine.size() == 2 ? CommandLineChoice{RunMode::Update, {}}
                                       : CommandLineChoice{RunMode::Replace, operand()};
    if (commandLine.startsWith(u"-u"))
        return {RunMode::Removal, operand()};
    return {RunMode::Normal, {}};
}
