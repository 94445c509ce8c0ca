#include "runtime/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "support/error_of.h"

namespace quelb {
namespace {

using testing::ErrorOf;

std::uint32_t SingleBits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

TEST(RoundToIntegerTest, TiesGoToEvenAndRangeIsChecked) {
  const struct {
    long double value;
    std::int16_t expected;
  } rows[] = {
      {2.5L, 2},          {3.5L, 4},           {-2.5L, -2}, {1.5L, 2},
      {32767.49L, 32767}, {-32768.5L, -32768}, {-0.0L, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RoundToInteger(Extended::FromDouble(static_cast<double>(row.value))), row.expected)
        << static_cast<double>(row.value);
  }
  EXPECT_EQ(ErrorOf([] { RoundToInteger(Extended::FromDouble(32767.5)); }), Error::Overflow);
  EXPECT_EQ(ErrorOf([] { RoundToInteger(Extended::FromDouble(-32769)); }), Error::Overflow);
}

TEST(StoreSingleTest, RoundsOnceAndFaultsOnRoundedOverflow) {
  // 16777217 lies half-way between two singles: ties to even.
  EXPECT_EQ(Extended::FromDouble(16777217.0).ToSingle(), 16777216.0f);
  // 3.4028235e38 rounds down to the largest single; overflow is decided after rounding.
  EXPECT_EQ(SingleBits(Extended::FromDouble(3.4028235e38).ToSingle()), 0x7F7FFFFFu);
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(3.5e38).ToSingle(); }), Error::Overflow);
  // 2^128 - 2^103, half-way between the largest single and 2^128, is the first magnitude
  // that rounds up (to even) out of range; just below it stores as the largest single.
  const double justBelow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103) - std::ldexp(1.0, 75);
  EXPECT_EQ(SingleBits(Extended::FromDouble(justBelow).ToSingle()), 0x7F7FFFFFu);
  EXPECT_EQ(SingleBits(Extended::FromDouble(-justBelow).ToSingle()), 0xFF7FFFFFu);
  EXPECT_EQ(
      ErrorOf([] { Extended::FromDouble(std::ldexp(1.0, 128) - std::ldexp(1.0, 103)).ToSingle(); }),
      Error::Overflow);
  // One rounding from extended: 1 + 2^-24 + 2^-60 is above the half-way point, so it
  // goes up; through double it would lose the 2^-60 and round to even (down).
  const Extended sum = Extended::FromDouble(1.0) + Extended::FromDouble(std::ldexp(1.0, -24)) +
                       Extended::FromDouble(std::ldexp(1.0, -60));
  EXPECT_EQ(sum.ToSingle(), 1.0f + std::ldexp(1.0f, -23));
  // Gradual underflow, never a fault.
  EXPECT_EQ(SingleBits(Extended::FromDouble(1e-40).ToSingle()), 0x000116C2u);
  EXPECT_EQ(Extended::FromDouble(1e-50).ToSingle(), 0.0f);
}

TEST(StoreDoubleTest, FaultsOnlyBeyondTheLargestDouble) {
  const Extended largest = Extended::FromDouble(1.7976931348623157e308);
  EXPECT_EQ(largest.ToDouble(), 1.7976931348623157e308);
  EXPECT_EQ(ErrorOf([] {
              (Extended::FromDouble(1.7976931348623157e308) * Extended::FromDouble(2.0)).ToDouble();
            }),
            Error::Overflow);
}

TEST(ArithmeticFaultTest, DivisionsAndOverflow) {
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(7) / Extended::FromDouble(0); }),
            Error::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(-7) / Extended::FromDouble(-0.0); }),
            Error::DivisionByZero);
  EXPECT_EQ(ErrorOf([] { Extended::FromDouble(0) / Extended::FromDouble(0); }), Error::Overflow);
  // 10^60 lies inside the extended range.
  const Extended e30 = Extended::FromDouble(1e30);
  EXPECT_EQ(((e30 * e30) / e30).ToSingle(), 1e30f);
  // Beyond the extended range: 2^16000 squared.
  EXPECT_EQ(ErrorOf([] {
              const Extended big = Extended::FromBits({0x8000000000000000u, 16383 + 16000});
              (void)(big * big);
            }),
            Error::Overflow);
}

TEST(CompareRealsTest, ExactWithSignedZerosEqual) {
  EXPECT_EQ(CompareReals(Extended::FromDouble(-0.0), Extended::FromDouble(0.0)), Order::Equal);
  EXPECT_EQ(CompareReals(Extended::FromDouble(1.0), Extended::FromDouble(2.0)), Order::Less);
  EXPECT_EQ(CompareReals(Extended::FromDouble(2.0), Extended::FromDouble(1.0)), Order::Greater);
  const Extended tiny = Extended::FromBits({0x8000000000000001u, 0x3FFF});  // 1 + 2^-63
  EXPECT_EQ(CompareReals(tiny, Extended::FromDouble(1.0)), Order::Greater);
}

TEST(ExtendedBitsTest, RoundTripsTheTenSignificantBytes) {
  EXPECT_EQ(Extended::FromDouble(1.0).Bits(), (ExtendedBits{0x8000000000000000u, 0x3FFF}));
  EXPECT_EQ(Extended::FromDouble(-2.0).Bits(), (ExtendedBits{0x8000000000000000u, 0xC000}));
  EXPECT_EQ(IntegerToReal(-32768).Bits(), (ExtendedBits{0x8000000000000000u, 0xC00E}));
  const ExtendedBits pattern{0xCCCCCCCCCCCCCCCDu, 0x3FFB};
  EXPECT_EQ(Extended::FromBits(pattern).Bits(), pattern);
}

}  // namespace
}  // namespace quelb
