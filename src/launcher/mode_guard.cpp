/*
 * Runs a mode body and turns any exception into an update-log entry.
 */
#include "launcher/mode_guard.h"

#include "core/update_log.h"

#include <QString>

#include <exception>

int runGuardedMode(const std::function<int()>& body)
{
    const QString step = QStringLiteral("Try Commond -d");
    try {
        return body();
    } catch (const std::exception& e) {
        writeExceptionToUpdateLog(step, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        writeExceptionToUpdateLog(step, QStringLiteral("unknown exception"));
    }
    // Reached only after a caught exception.
    return 0;
}
