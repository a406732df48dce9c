#pragma once

#include <QString>

// Called by the game window when the player has confirmed quitting: trims an
// oversized update log, logs the start of an update run and starts this
// executable again in update mode (command line "-d"). It does not wait for
// that process. The caller then ends its own run.
void startUpdateProcess();

// The same with an explicit executable; true when it was started.
bool startUpdateProcessFrom(const QString& executable);

// Deletes the update log when it has grown past kUpdateLogSizeLimit.
void trimUpdateLog();

// Update mode: builds the update job and asks the version service; when an
// update is installed the process ends inside this call.
void runUpdateJob();
