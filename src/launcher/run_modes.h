#pragma once

#include "launcher/command_line.h"

// Runs the chosen mode to its end and returns the process's exit status.
// Normal and uninstall prompt modes create a QApplication; update, replace
// and removal modes need no display and create a QCoreApplication.
int runChosenMode(const CommandLineChoice& choice, int& argc, char** argv);
