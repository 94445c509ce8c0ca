#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "support/backends.h"
#include "support/error_of.h"

namespace quelb {
namespace {

using testing::ErrorOf;

std::uint32_t SingleBits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// Every rule holds in each backend, whichever NO87 selects.
template <typename Real>
class ExtendedTest : public ::testing::Test {};
TYPED_TEST_SUITE(ExtendedTest, testing::Backends, testing::BackendName);

TYPED_TEST(ExtendedTest, RoundToIntegerTiesGoToEvenAndRangeIsChecked) {
  using Real = TypeParam;
  const struct {
    long double value;
    std::int16_t expected;
  } rows[] = {
      {2.5L, 2},          {3.5L, 4},           {-2.5L, -2}, {1.5L, 2},
      {32767.49L, 32767}, {-32768.5L, -32768}, {-0.0L, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RoundToInteger(Real::FromDouble(static_cast<double>(row.value))), row.expected)
        << static_cast<double>(row.value);
  }
  EXPECT_EQ(ErrorOf([] { RoundToInteger(Real::FromDouble(32767.5)); }), Error::Overflow);
  EXPECT_EQ(ErrorOf([] { RoundToInteger(Real::FromDouble(-32769)); }), Error::Overflow);
}

TYPED_TEST(ExtendedTest, StoreSingleRoundsOnceAndFaultsOnRoundedOverflow) {
  using Real = TypeParam;
  // 16777217 lies half-way between two singles: ties to even.
  EXPECT_EQ(Real::FromDouble(16777217.0).ToSingle(), 16777216.0f);
  // 3.4028235e38 rounds down to the largest single; overflow is decided after rounding.
  EXPECT_EQ(SingleBits(Real::FromDouble(3.4028235e38).ToSingle()), 0x7F7FFFFFu);
  EXPECT_EQ(ErrorOf([] { Real::FromDouble(3.5e38).ToSingle(); }), Error::Overflow);
  // 2^128 - 2^103, half-way between the largest single and 2^128, is the first magnitude
  // that rounds up (to even) out of range; just below it stores as the largest single.
  const double justBelow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103) - std::ldexp(1.0, 75);
  EXPECT_EQ(SingleBits(Real::FromDouble(justBelow).ToSingle()), 0x7F7FFFFFu);
  EXPECT_EQ(SingleBits(Real::FromDouble(-justBelow).ToSingle()), 0xFF7FFFFFu);
  EXPECT_EQ(
      ErrorOf([] { Real::FromDouble(std::ldexp(1.0, 128) - std::ldexp(1.0, 103)).ToSingle(); }),
      Error::Overflow);
  // One rounding from extended: 1 + 2^-24 + 2^-60 is above the half-way point, so it
  // goes up; through double it would lose the 2^-60 and round to even (down).
  const Real sum = Real::FromDouble(1.0) + Real::FromDouble(std::ldexp(1.0, -24)) +
                   Real::FromDouble(std::ldexp(1.0, -60));
  EXPECT_EQ(sum.ToSingle(), 1.0f + std::ldexp(1.0f, -23));
  // Gradual underflow, never a fault.
  EXPECT_EQ(SingleBits(Real::FromDouble(1e-40).ToSingle()), 0x000116C2u);
  EXPECT_EQ(Real::FromDouble(1e-50).ToSingle(), 0.0f);
}

TYPED_TEST(ExtendedTest, StoreDoubleFaultsOnlyBeyondTheLargestDouble) {
  using Real = TypeParam;
  const Real largest = Real::FromDouble(1.7976931348623157e308);
  EXPECT_EQ(largest.ToDouble(), 1.7976931348623157e308);
  EXPECT_EQ(ErrorOf([] {
              (Real::FromDouble(1.7976931348623157e308) * Real::FromDouble(2.0)).ToDouble();
            }),
            Error::Overflow);
}

TYPED_TEST(ExtendedTest, ArithmeticFaultDivisionsAndOverflow) {
  using Real = TypeParam;
  EXPECT_EQ(ErrorOf([] { Real::FromDouble(7) / Real::FromDouble(0); }), Error::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { Real::FromDouble(-7) / Real::FromDouble(-0.0); }), Error::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { Real::FromDouble(0) / Real::FromDouble(0); }), Error::Overflow);
  // 10^60 lies inside the extended range.
  const Real e30 = Real::FromDouble(1e30);
  EXPECT_EQ(((e30 * e30) / e30).ToSingle(), 1e30f);
  // Beyond the extended range: 2^16000 squared.
  EXPECT_EQ(ErrorOf([] {
              const Real big = Real::FromBits({0x8000000000000000u, 16383 + 16000});
              (void)(big * big);
            }),
            Error::Overflow);
}

TYPED_TEST(ExtendedTest, CompareRealsExactWithSignedZerosEqual) {
  using Real = TypeParam;
  EXPECT_EQ(CompareReals(Real::FromDouble(-0.0), Real::FromDouble(0.0)), Order::Equal);
  EXPECT_EQ(CompareReals(Real::FromDouble(1.0), Real::FromDouble(2.0)), Order::Less);
  EXPECT_EQ(CompareReals(Real::FromDouble(2.0), Real::FromDouble(1.0)), Order::Greater);
  const Real tiny = Real::FromBits({0x8000000000000001u, 0x3FFF});  // 1 + 2^-63
  EXPECT_EQ(CompareReals(tiny, Real::FromDouble(1.0)), Order::Greater);
}

TYPED_TEST(ExtendedTest, ExtendedBitsRoundTripsTheTenSignificantBytes) {
  using Real = TypeParam;
  EXPECT_EQ(Real::FromDouble(1.0).Bits(), (ExtendedBits{0x8000000000000000u, 0x3FFF}));
  EXPECT_EQ(Real::FromDouble(-2.0).Bits(), (ExtendedBits{0x8000000000000000u, 0xC000}));
  EXPECT_EQ(IntegerToReal<Real>(-32768).Bits(), (ExtendedBits{0x8000000000000000u, 0xC00E}));
  const ExtendedBits pattern{0xCCCCCCCCCCCCCCCDu, 0x3FFB};
  EXPECT_EQ(Real::FromBits(pattern).Bits(), pattern);
}

}  // namespace
}  // namespace quelb
