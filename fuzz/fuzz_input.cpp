#include "fuzz_input.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdlib>

void fuzzFailure(const char* what, const QString& detail)
{
    // Through the sanitizers' report channel: the fuzzer may have closed stderr.
    const QByteArray report = QByteArray("property broken: ") + what + "\n" +
                              QString(detail).replace(QChar(0), QStringLiteral("\\0")).toUtf8();
    __sanitizer_report_error_summary(report.constData());
    std::abort();
}
