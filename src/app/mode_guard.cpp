/*
 * Runs a mode's body and catches any exception it throws, writing it to the update log under a
 * fixed step text instead of letting it end the process.
 */
#include "app/mode_guard.h"

#include "app/update_log.h"

#include <QString>

#include <exception>

int RunGuardedMode(const std::function<int()>& body)
{
    const QString step = QStringLiteral("Try Commond -d");
    try {
        return body();
    } catch (const std::exception& e) {
        WriteExceptionToUpdateLog(step, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        WriteExceptionToUpdateLog(step, QStringLiteral("unknown exception"));
    }
    // Reached only after a caught exception, so a failed mode still exits with status 0.
    return 0;
}
