#pragma once

#include <functional>

// Runs the body of the update or replace mode inside one guard: an exception
// writes "Try Commond -d Exception" and its message to the update log, and
// the mode still ends normally (status 0).
int runGuardedMode(const std::function<int()>& body);
