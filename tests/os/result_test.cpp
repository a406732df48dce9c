#include "os/result.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cerrno>
#include <memory>

namespace {
Result<int> half(int n)
{
    if (n % 2)
        return Failure{QStringLiteral("%1 is odd").arg(n), EINVAL};
    return n / 2;
}

Result<void> even(int n)
{
    const Result<int> halved = half(n);
    if (!halved)
        return halved.failure();
    return succeeded();
}
} // namespace

// Both outcomes keep what they were made with, and a failure passes up
// through a caller unchanged.
TEST(Result, CarriesTheValueOrTheFailure)
{
    const Result<int> ok = half(8);
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(static_cast<bool>(ok));
    EXPECT_EQ(ok.value(), 4);
    EXPECT_EQ(*ok, 4);
    EXPECT_EQ(ok.reason(), QString());

    const Result<int> odd = half(7);
    ASSERT_FALSE(odd.ok());
    EXPECT_FALSE(static_cast<bool>(odd));
    EXPECT_EQ(odd.failure().reason, "7 is odd");
    EXPECT_EQ(odd.failure().code, EINVAL);
    EXPECT_EQ(odd.reason(), "7 is odd");

    EXPECT_TRUE(even(2));
    EXPECT_EQ(even(2).reason(), QString());
    const Result<void> passedUp = even(3);
    ASSERT_FALSE(passedUp);
    EXPECT_EQ(passedUp.failure().reason, "3 is odd");
    EXPECT_EQ(passedUp.failure().code, EINVAL);

    // A failure without a code says so with 0; a value may itself be empty.
    const Result<QByteArray> noCode = Failure{QStringLiteral("gone")};
    EXPECT_EQ(noCode.failure().code, 0);
    const Result<QByteArray> empty = QByteArray();
    EXPECT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // A failed outcome can be replaced by a good one and back.
    Result<void> changing = succeeded();
    changing = Failure{QStringLiteral("first")};
    EXPECT_EQ(changing.reason(), "first");
    changing = succeeded();
    EXPECT_TRUE(changing);
}

// A value that can only be moved comes out whole, and asking a failure for
// a value is refused rather than read from nowhere.
TEST(Result, MovesValuesOutAndRefusesAValueOfAFailure)
{
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    const std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 5);

    const Result<int> odd = half(1);
    EXPECT_THROW(static_cast<void>(odd.value()), std::bad_variant_access);
    EXPECT_THROW(static_cast<void>(half(2).failure()), std::bad_variant_access);
    EXPECT_THROW(static_cast<void>(succeeded().failure()), std::bad_optional_access);
}
