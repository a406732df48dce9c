/*
 * Merges the launcher's browser-engine switches into the operator's switch string and writes the
 * result back to the environment variable the engine reads. Any switch the operator already named
 * keeps the operator's value.
 */
#include "web/engine_switches.h"

#include <QList>

namespace {

struct Switch
{
    QByteArray name;
    QByteArray value;
};

QList<Switch> launcherSwitches()
{
    return {{QByteArrayLiteral("--renderer-process-limit"), QByteArrayLiteral("1")}};
}

bool hasSwitch(const QByteArray& switches, const QByteArray& name)
{
    // Only a bare name or name=value counts as given, so "--renderer-process-limit=4" blocks the
    // launcher's value but "--renderer-process-limit-x" does not.
    for (const QByteArray& word : switches.simplified().split(' '))
        if (word == name || word.startsWith(name + '='))
            return true;
    return false;
}

} // namespace

QByteArray withLauncherEngineSwitches(const QByteArray& operatorSwitches)
{
    QByteArray result = operatorSwitches.trimmed();
    for (const Switch& s : launcherSwitches()) {
        if (hasSwitch(result, s.name))
            continue;
        if (!result.isEmpty())
            result += ' ';
        result += s.name + '=' + s.value;
    }
    return result;
}

void applyLauncherEngineSwitches()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            withLauncherEngineSwitches(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}
