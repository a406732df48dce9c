#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed: words for the log or the player, and, where a
// caller needs it, the system's error number or another code (0 when none).
struct Failure
{
    QString reason;
    int code = 0;
};

// The outcome of an operation that can fail: its value, or the Failure that
// kept it from one. Every operation that only "succeeds or fails for a
// reason" returns one, so callers test and report failures one way. Lives in
// the lowest folder so that every part of the launcher can return it.
template <typename T> class Result
{
public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_outcome(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success; asking a failure for its value is a programming error.
    const T& value() const& { return std::get<0>(m_outcome); }
    T& value() & { return std::get<0>(m_outcome); }
    T&& value() && { return std::get<0>(std::move(m_outcome)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // Only on failure.
    const Failure& failure() const { return std::get<1>(m_outcome); }
    // The reason, or an empty text on success: for messages built either way.
    QString reason() const { return ok() ? QString() : failure().reason; }

private:
    std::variant<T, Failure> m_outcome;
};

template <> class Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }

    const Failure& failure() const { return m_failure.value(); }
    QString reason() const { return m_failure ? m_failure->reason : QString(); }

private:
    std::optional<Failure> m_failure;
};

// The result of an operation that gives nothing back but success.
inline Result<void> succeeded()
{
    return {};
}
