#include "launcher/command_line.h"
#include "launcher/run_modes.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

int main(int argc, char** argv)
{
    // The web engine describes its GL set-up on every start; only someone
    // looking for it wants that. QT_LOGGING_RULES still overrides this.
    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
    // The raw command line is read before Qt sees argv, so that no option is
    // taken out of it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runChosenMode(chooseRunMode(rawCommandLine(arguments)), argc, argv);
}
