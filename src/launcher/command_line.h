#pragma once

#include <QString>
#include <QStringList>

enum class RunMode
{
    Normal,
    UninstallPrompt,
    Removal,
    Update,
    Replace
};

struct CommandLineChoice
{
    RunMode mode = RunMode::Normal;
    QString operand; // the path of replace and removal modes, from index 3 to the end
};

// The raw command line: every argument joined with one blank, argv[0] included.
// A process the launcher starts itself gets the whole text as its only argument.
QString rawCommandLine(const QStringList& arguments);

// Chooses the run mode from the raw command line. The text is never split,
// trimmed or case-folded; the tests run in a fixed order and the first wins.
CommandLineChoice chooseRunMode(const QString& commandLine);
