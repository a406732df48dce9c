#pragma once

#include <QString>

// Writes the outcome of a finished login to standard output: the game
// address and the player data, one line each. Until the game window takes
// them over, this is what a normal-mode run produces.
void ReportLoginOutcome(const QString& gameUrl);
