#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

// Splits a fuzz input into fields at the byte 0x1E (record separator), so a
// seed with several fields can be written by hand. Missing fields are empty.
class FuzzInput
{
public:
    static constexpr char kSeparator = '\x1e';

    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), qsizetype(size))
    {
    }

    QByteArray takeBytes()
    {
        const qsizetype end = m_rest.indexOf(kSeparator);
        const QByteArrayView field = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);
        return field.toByteArray();
    }

    QString takeText() { return QString::fromUtf8(takeBytes()); }

    // Whatever is left, separators included.
    QByteArray rest() const { return m_rest.toByteArray(); }

private:
    QByteArrayView m_rest;
};

// A broken property: prints what was expected and aborts, which the fuzzer
// reports as a crash with the input that caused it.
[[noreturn]] void fuzzFailure(const char* what, const QString& detail = {});

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, detail);                                                       \
    } while (false)
