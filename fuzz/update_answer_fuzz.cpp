// The update rules over the version service's answer and the header values
// the update job reads as numbers.
#include "fuzz_input.h"

#include "update/update_answer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString answer = answerTextFromBody(bytes);
    FUZZ_CHECK(!answer.contains(QChar(0)), answer);
    (void)isNoUpdateAnswer(answer);

    // The same number as the C library's conversion reads, which saturates
    // negative overflow one further (LLONG_MIN rather than -LLONG_MAX).
    const std::string text(bytes.data(), std::size_t(bytes.size()));
    errno = 0;
    const long long expected = std::strtoll(text.c_str(), nullptr, 10);
    const qint64 read = leadingDecimal64(bytes.first(qsizetype(std::strlen(text.c_str()))));
    FUZZ_CHECK(read == (expected == LLONG_MIN ? -LLONG_MAX : expected),
               QString::fromStdString(text) +
                   QStringLiteral(" read as %1, expected %2").arg(read).arg(expected));
    return 0;
}
