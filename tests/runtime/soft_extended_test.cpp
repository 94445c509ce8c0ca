// The integer implementation of the extended format on hand-worked cases, called
// directly so that these run the same on every host.
#include "numeric/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "errors/run_time_error.h"
#include "numeric/wide_integer.h"
#include "support/error_of.h"

namespace quelb::soft {
namespace {

// The format stores its leading significand bit explicitly, so a normal value has bit 63 set. kTop
// alone is therefore a significand of exactly 1.0, and kOnes is 2 - 2^-63.
constexpr std::uint64_t kTop = 0x8000000000000000u;
constexpr std::uint64_t kOnes = 0xFFFFFFFFFFFFFFFFu;

// 2^power as extended bits, power inside the normal range.
constexpr ExtendedBits Power(int power, bool negative = false) {
  // Bit 15 holds the sign and the low 15 bits the exponent plus 16383, so Power(0) has the field
  // 0x3FFF and Power(1, true) has 0xC000. Nothing checks the range: a power below -16382 or above
  // 16383 would run out of the normal exponent fields.
  return {kTop, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + power))};
}
constexpr ExtendedBits kOne = Power(0);
// Exponent field 0x7FFF is kept for infinities and NaNs, so 0x7FFE with all significand bits set
// is the largest finite value, one ulp below 2^16384.
constexpr ExtendedBits kLargest{kOnes, 0x7FFE};
// Field 0 has the same scale as field 1, 2^-16382 for bit 63, so the lowest bit alone is worth
// 2^-16445.
constexpr ExtendedBits kSmallestSubnormal{1, 0};
// One more ulp carries into bit 63 and gives kSmallestNormal, which is why the two ranges join
// without a gap.
constexpr ExtendedBits kLargestSubnormal{kOnes >> 1, 0};
constexpr ExtendedBits kSmallestNormal{kTop, 1};
constexpr ExtendedBits kPlusZero{0, 0};
constexpr ExtendedBits kMinusZero{0, 0x8000};

// Results are compared as this text and not as numbers, so that +0 and -0 differ and a failure
// prints the exact bits. The text takes 21 characters and a terminating null, well inside the
// buffer.
std::string Show(ExtendedBits x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

using quelb::testing::ErrorOf;

using BinaryOp = ExtendedBits (*)(ExtendedBits, ExtendedBits);

// Each row feeds a and b to op in that order, which matters for Subtract and Divide; what appears
// only in the failure message.
struct BinaryRow {
  const char* what;
  BinaryOp op;
  ExtendedBits a, b, expected;
};

// The rows cover exact results, ties and values just off a tie, since these are where a lost low
// bit changes the answer. For 1 / 3 the quotient bits repeat 1010 without end: the 64 kept bits
// end in ...AA, the rest begins with 1010 and is above half an ulp, so the last digit becomes B.
// The value lies between 2^-2 and 2^-1, hence the field 0x3FFD.
TEST(SoftArithmeticTest, RoundsOnceToNearestEven) {
  const BinaryRow rows[] = {
      // Half an ulp of 1 is a tie: 1 is even and stays; 1 + 2^-63 is odd and goes up.
      {"1 + 2^-64", Add, kOne, Power(-64), kOne},
      {"(1 + 2^-63) + 2^-64", Add, {kTop | 1, 0x3FFF}, Power(-64), {kTop | 2, 0x3FFF}},
      // Anything beyond the tie, however far down, rounds up.
      {"1 + (2^-64 + 2^-120)", Add, kOne, {kTop | (1u << 8), 0x3FFF - 64}, {kTop | 1, 0x3FFF}},
      {"1 + 2^-30000 (sticky only)", Add, kOne, Power(-16000), kOne},
      {"carry out: (2 - 2^-63) + 2^-63", Add, {kOnes, 0x3FFF}, Power(-63), Power(1)},
      {"1 - 2^-64 is exact", Subtract, kOne, Power(-64), {kOnes, 0x3FFE}},
      // 1 - 2^-66 needs 66 ones: the two lost ones are above half, so up to 1.
      {"1 - 2^-66", Subtract, kOne, Power(-66), kOne},
      {"1 - (1 - 2^-64) cancels exactly", Subtract, kOne, {kOnes, 0x3FFE}, Power(-64)},
      {"3 * 5",
       Multiply,
       {0xC000000000000000u, 0x4000},
       {0xA000000000000000u, 0x4001},
       {0xF000000000000000u, 0x4002}},
      // (2^32 + 1)^2 = 2^64 + 2^33 + 1: the last bit is exactly half an ulp, even stays.
      {"(2^32+1)^2",
       Multiply,
       {kTop | (kTop >> 32), 0x401F},
       {kTop | (kTop >> 32), 0x401F},
       {kTop | (kTop >> 31), 0x403F}},
      {"1 / 3", Divide, kOne, {0xC000000000000000u, 0x4000}, {0xAAAAAAAAAAAAAAABu, 0x3FFD}},
      {"-2 / 3",
       Divide,
       Power(1, true),
       {0xC000000000000000u, 0x4000},
       {0xAAAAAAAAAAAAAAABu, 0xBFFE}},
      {"1 / 10", Divide, kOne, {0xA000000000000000u, 0x4002}, {0xCCCCCCCCCCCCCCCDu, 0x3FFB}},
      // Quotients within 2^-128 above a tie: the 128 quotient bits alone read as an exact
      // tie (to even, down); only the final remainder says to round up.
      {"near-tie quotient 1",
       Divide,
       {0xC83AE4A8768F181Au, 0x3FFF},
       {0xEBB6A198F1446BEBu, 0x3FFF},
       {0xD9767917E828CD9Fu, 0x3FFE}},
      {"near-tie quotient 2",
       Divide,
       {0xDD4287103AF84316u, 0x3FFF},
       {0xE3529C3B77330BDBu, 0x3FFF},
       {0xF92C1E4C6AF503D7u, 0x3FFE}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Show(row.op(row.a, row.b)), Show(row.expected)) << row.what;
  }
}

// An exact zero sum is +0 in round-to-nearest unless both addends are -0, and a product or
// quotient takes its sign from the two operand signs even when it is zero. Compare treats both
// zeros as equal, so only the bit text can tell these results apart.
TEST(SoftArithmeticTest, SignedZeros) {
  const BinaryRow rows[] = {
      {"+0 + -0", Add, kPlusZero, kMinusZero, kPlusZero},
      {"-0 + -0", Add, kMinusZero, kMinusZero, kMinusZero},
      {"-0 - +0", Subtract, kMinusZero, kPlusZero, kMinusZero},
      {"x - x", Subtract, {0xABCDEF0123456789u, 0x4005}, {0xABCDEF0123456789u, 0x4005}, kPlusZero},
      {"-x + x", Add, {kTop, 0xC005}, {kTop, 0x4005}, kPlusZero},
      {"-0 * 5", Multiply, kMinusZero, {0xA000000000000000u, 0x4001}, kMinusZero},
      {"-0 / -5", Divide, kMinusZero, {0xA000000000000000u, 0xC001}, kPlusZero},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Show(row.op(row.a, row.b)), Show(row.expected)) << row.what;
  }
}

// Below 2^-16382 the ulp stays fixed at 2^-16445, and rounding must happen at that place instead
// of at the 64th significant bit. The way back needs normalising: 0x12345 has 17 bits, so a shift
// by 47 brings its top bit to bit 63. The value 0x12345 * 2^-16445 * 2^64 then has the exponent
// field 18.
TEST(SoftArithmeticTest, GradualUnderflow) {
  const BinaryRow rows[] = {
      {"smallest normal / 2", Divide, kSmallestNormal, Power(1), {kTop >> 1, 0}},
      {"largest + smallest subnormal", Add, kLargestSubnormal, kSmallestSubnormal, kSmallestNormal},
      {"subnormal - subnormal", Subtract, {0x30, 0}, {0x10, 0}, {0x20, 0}},
      // A zero's unpacked exponent once made it look larger than a subnormal.
      {"0 + subnormal", Add, kPlusZero, {0x173E8, 0}, {0x173E8, 0}},
      {"-0 - subnormal", Subtract, kMinusZero, {0x5F, 0x8000}, {0x5F, 0}},
      // Half the smallest subnormal is a tie with 0, which is even.
      {"smallest subnormal * 0.5", Multiply, kSmallestSubnormal, Power(-1), kPlusZero},
      {"smallest subnormal * 0.75",
       Multiply,
       kSmallestSubnormal,
       {0xC000000000000000u, 0x3FFE},
       kSmallestSubnormal},
      {"3 subnormal ulps * 0.5 (tie to 2)", Multiply, {3, 0}, Power(-1), {2, 0}},
      {"subnormal * 2^64 is normal again",
       Multiply,
       {0x12345, 0},
       Power(64),
       {0x12345ull << 47, 18}},
      {"tiny * tiny is -0", Multiply, Power(-16000, true), Power(-16000), kMinusZero},
      {"tiny / huge", Divide, Power(-16000), Power(16000), kPlusZero},
      {"subnormal / subnormal", Divide, {6, 0}, {3, 0}, Power(1)},
      {"1 / subnormal", Divide, kOne, {kTop >> 1, 0}, Power(16383)},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Show(row.op(row.a, row.b)), Show(row.expected)) << row.what;
  }
}

// A zero divisor gives DivisionByZero only for a nonzero dividend, subnormals included; 0 / 0 is
// an invalid operation and gives Overflow, as do results too large to represent. The sign of a
// zero divisor makes no difference.
TEST(SoftArithmeticTest, Faults) {
  const struct {
    const char* what;
    BinaryOp op;
    ExtendedBits a, b;
    ErrorWord expected;
  } rows[] = {
      {"7 / 0", Divide, {0xE000000000000000u, 0x4001}, kPlusZero, Error::DivisionByZero},
      {"-7 / -0", Divide, {0xE000000000000000u, 0xC001}, kMinusZero, Error::DivisionByZero},
      {"subnormal / 0", Divide, kSmallestSubnormal, kPlusZero, Error::DivisionByZero},
      {"0 / 0", Divide, kPlusZero, kMinusZero, Error::Overflow},
      {"largest * 2", Multiply, kLargest, Power(1), Error::Overflow},
      {"huge / tiny", Divide, Power(16000), Power(-16000), Error::Overflow},
      // Largest + half its ulp is a tie whose even neighbour is 2^16384: overflow.
      {"largest + half ulp", Add, kLargest, Power(16383 - 64), Error::Overflow},
      {"-largest - largest", Subtract, {kOnes, 0xFFFE}, kLargest, Error::Overflow},
      // Values the program never makes are invalid operands.
      {"infinity operand", Add, {kTop, 0x7FFF}, kOne, Error::Overflow},
      {"unnormal operand", Multiply, {1, 0x3FFF}, kOne, Error::Overflow},
  };
  for (const auto& row : rows) {
    // The result is dropped because only the raised error counts here.
    EXPECT_EQ(ErrorOf([&] { row.op(row.a, row.b); }), row.expected) << row.what;
  }
  // Just below the overflowing tie the sum stays the largest value.
  EXPECT_EQ(Show(Add(kLargest, {kOnes, 16383 + 16383 - 65})), Show(kLargest));
}

// The 64-bit significand and 15-bit exponent hold any finite single, double or 64-bit integer
// exactly, so no row involves rounding. Narrow subnormals become normal values: 0x007FFFFF has 23
// one bits, is shifted left by 41 to reach bit 63, and gets the exponent -127. INT64_MIN is listed
// because its magnitude, 2^63, has no positive int64_t.
TEST(SoftLoadTest, WidensExactlyIncludingSubnormals) {
  const struct {
    const char* what;
    ExtendedBits loaded, expected;
  } rows[] = {
      {"1.0f", FromSingle(1.0f), kOne},
      {"-0.0f", FromSingle(-0.0f), kMinusZero},
      {"smallest single subnormal", FromSingle(std::bit_cast<float>(1u)), Power(-149)},
      {"largest single subnormal",
       FromSingle(std::bit_cast<float>(0x007FFFFFu)),
       {0xFFFFFE0000000000u, 16383 - 127}},
      {"largest single",
       FromSingle(std::bit_cast<float>(0x7F7FFFFFu)),
       {0xFFFFFF0000000000u, 16383 + 127}},
      {"0.1", FromDouble(0.1), {0xCCCCCCCCCCCCD000u, 0x3FFB}},
      {"smallest double subnormal", FromDouble(std::bit_cast<double>(1ull)), Power(-1074)},
      {"double subnormal 3 ulps",
       FromDouble(std::bit_cast<double>(3ull)),
       {0xC000000000000000u, 16383 - 1073}},
      {"largest double", FromDouble(1.7976931348623157e308), {0xFFFFFFFFFFFFF800u, 16383 + 1023}},
      {"INT64_MIN", FromInt64(INT64_MIN), Power(63, true)},
      {"-1", FromInt64(-1), Power(0, true)},
      {"-32768", FromInt64(-32768), Power(15, true)},
      {"UINT64_MAX", FromUint64(UINT64_MAX), {kOnes, 16383 + 63}},
      {"0", FromUint64(0), kPlusZero},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Show(row.loaded), Show(row.expected)) << row.what;
  }
}

// A single keeps 24 significant bits, so 16777217 lies half-way between 16777216 and 16777218 and
// goes to the even significand, the lower one. For 16777219 the even neighbour is the upper one,
// 16777220. Under 2^-126 the ulp is fixed at 2^-149, which makes 2^-150 a tie with zero. Tiny
// results lose their value without an error but keep their sign.
TEST(SoftStoreTest, SingleRoundsOnceWithGradualUnderflowAndOverflowFault) {
  const struct {
    const char* what;
    ExtendedBits value;
    std::uint32_t expected;
  } rows[] = {
      {"16777217: tie to even", FromDouble(16777217.0), 0x4B800000u},
      {"16777219: tie to even, up", FromDouble(16777219.0), 0x4B800002u},
      // 1 + 2^-24 + 2^-60: just above the tie. Through double it would round to even.
      {"one rounding only", {kTop | (kTop >> 24) | (kTop >> 60), 0x3FFF}, 0x3F800001u},
      {"2^128 - 2^103 - 2^75 stays finite", FromDouble(0x1.FFFFFEFFFFFFFp+127), 0x7F7FFFFFu},
      {"1e-40 subnormal", FromDouble(1e-40), 0x000116C2u},
      {"2^-150: tie with 0", Power(-150), 0x00000000u},
      {"2^-150 and a bit: up to the smallest subnormal", {kTop | 1, 16383 - 150}, 0x00000001u},
      {"3 * 2^-151: 0.75 ulp", {0xC000000000000000u, 16383 - 150}, 0x00000001u},
      // 2^-126 - 2^-150 lies half-way between the largest subnormal (odd) and 2^-126.
      {"up into the normal range", {0xFFFFFF0000000000u, 16383 - 127}, 0x00800000u},
      {"extended subnormal", kLargestSubnormal, 0x00000000u},
      {"-0", kMinusZero, 0x80000000u},
      {"-1e-50", FromDouble(-1e-50), 0x80000000u},
  };
  // Bits are compared because -0.0f == 0.0f holds for floats, which would hide a lost sign.
  for (const auto& row : rows) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ToSingle(row.value)), row.expected) << row.what;
  }
  // The first value is 2^128 - 2^103, half-way between the largest single and 2^128. The tie goes
  // to the even side, 2^128, which a single cannot hold, so overflow has to be judged after
  // rounding and not from the operand's exponent.
  for (const ExtendedBits overflowing :
       {FromDouble(0x1.FFFFFFp+127), FromDouble(-3.5e38), Power(128), kLargest}) {
    EXPECT_EQ(ErrorOf([&] { ToSingle(overflowing); }), Error::Overflow) << Show(overflowing);
  }
}

// The same rules at 53 bits: 2^53 + 1 is a tie that falls to 2^53, and the smallest subnormal is
// 2^-1074. So 2^-1075 is half of it and goes to zero, while 1.5 * 2^-1075 is three quarters of it
// and rounds up to the bit pattern 1.
TEST(SoftStoreTest, DoubleRoundsOnceWithGradualUnderflowAndOverflowFault) {
  const struct {
    const char* what;
    ExtendedBits value;
    std::uint64_t expected;
  } rows[] = {
      {"1/3", {0xAAAAAAAAAAAAAAABu, 0x3FFD}, std::bit_cast<std::uint64_t>(1.0 / 3.0)},
      {"2^53 + 1: tie to even", FromUint64((1ull << 53) + 1), 0x4340000000000000u},
      {"largest stays", FromDouble(1.7976931348623157e308), 0x7FEFFFFFFFFFFFFFu},
      {"2^-1075: tie with 0", Power(-1075), 0},
      {"1.5 * 2^-1075", {0xC000000000000000u, 16383 - 1075}, 1},
      {"2^-1074 - 2^-1100: rounds up", {kOnes, 16383 - 1075}, 1},
      {"-2^-1022 exactly", Power(-1022, true), 0x8010000000000000u},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ToDouble(row.value)), row.expected) << row.what;
  }
  // 2^1024 - 2^970 is the tie above the largest double: even is 2^1024, an overflow.
  EXPECT_EQ(ErrorOf([] { ToDouble({0xFFFFFFFFFFFFFC00u, 16383 + 1023}); }), Error::Overflow);
  // This magnitude is beyond the range before any rounding, and a negative sign does not change
  // the error.
  EXPECT_EQ(ErrorOf([] { ToDouble(Power(1024, true)); }), Error::Overflow);
}

// Expected results are exactly -1, 0 or 1, and not merely a sign. For negative values the larger
// magnitude is the smaller number, so -2 sorts before -1.
TEST(SoftCompareTest, OrdersExactlyWithSignedZerosEqual) {
  const struct {
    ExtendedBits a, b;
    int expected;
  } rows[] = {
      {kMinusZero, kPlusZero, 0},
      {kPlusZero, kSmallestSubnormal, -1},
      {Negate(kSmallestSubnormal), kMinusZero, -1},
      {kLargestSubnormal, kSmallestNormal, -1},
      // A pseudo-subnormal is worth the same as the normal with exponent field 1.
      {{kTop, 0}, kSmallestNormal, 0},
      {{kTop | 1, 0x3FFF}, kOne, 1},
      {Power(1, true), Power(0, true), -1},
      {Power(-1, true), kOne, -1},
      {kLargest, Power(16383), 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Compare(row.a, row.b), row.expected) << Show(row.a) << " vs " << Show(row.b);
    // Swapping the operands must negate the answer, which checks both argument orders with one
    // table; an equal pair stays 0.
    EXPECT_EQ(Compare(row.b, row.a), -row.expected) << Show(row.b) << " vs " << Show(row.a);
  }
}

// The range is tested on the rounded integer, so the two ends differ. 32767.5 ties to the even
// 32768 and overflows, while -32768.5 ties to the even -32768 and fits; -32768.51 is past the tie,
// becomes -32769 and overflows.
TEST(SoftRoundToIntegerTest, TiesToEvenThenRangeCheck) {
  const struct {
    double value;
    std::int16_t expected;
  } rows[] = {
      {2.5, 2},    {3.5, 4},        {-2.5, -2},        {1.5, 2},           {0.5, 0},
      {-0.5, 0},   {0.50000001, 1}, {32767.49, 32767}, {-32768.5, -32768}, {-32767.5, -32768},
      {1e-300, 0}, {-0.0, 0},       {12345.0, 12345},  {-1.25, -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RoundToInteger(FromDouble(row.value)), row.expected) << row.value;
  }
  // No double is this small, so the value is passed directly; being far below one half it gives 0
  // without an error.
  EXPECT_EQ(RoundToInteger(kSmallestSubnormal), 0);
  for (const double outside : {32767.5, -32768.51, -32769.0, 65536.0, 1e300}) {
    EXPECT_EQ(ErrorOf([&] { RoundToInteger(FromDouble(outside)); }), Error::Overflow) << outside;
  }
}

TEST(WideIntegerTest, PortableHelpersMatchHandCasesAndNativeOnes) {
  // (2^64 - 1)^2 is 2^128 - 2^65 + 1, which leaves 2^64 - 2 in the high word and 1 in the low
  // word, with carries between the partial products.
  EXPECT_EQ(wide::portable::Multiply(kOnes, kOnes), (wide::U128{kOnes - 1, 1}));
  // The dividend is 2^127 - 1 and the divisor 2^63. The high word is one less than the divisor,
  // the largest that still lets the quotient fit in 64 bits, and so the quotient is all ones.
  const wide::QuotientRemainder q = wide::portable::Divide({kTop - 1, kOnes}, kTop);
  EXPECT_EQ(q.quotient, kOnes);
  EXPECT_EQ(q.remainder, kTop - 1);
#if defined(__SIZEOF_INT128__)
  // The fixed seed makes a failing pair come up again on the next run.
  std::mt19937_64 random(12345);
  for (int i = 0; i < 100000; ++i) {
    // Shifting by 0 to 63 bits varies the operand lengths; unshifted draws would nearly all be
    // close to 64 bits long.
    const std::uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
    ASSERT_EQ(wide::portable::Multiply(a, b), wide::Multiply(a, b)) << a << " * " << b;
    // Setting the lowest bit keeps the divisor from being zero, which both the remainder below and
    // the divisions need.
    const std::uint64_t d = b | 1;
    // Reducing the high word modulo d keeps it under the divisor, so the quotient fits in 64 bits.
    const wide::U128 n{a % d, random()};
    const auto slow = wide::portable::Divide(n, d);
    const auto fast = wide::Divide(n, d);
    ASSERT_EQ(slow.quotient, fast.quotient) << n.hi << ":" << n.lo << " / " << d;
    ASSERT_EQ(slow.remainder, fast.remainder) << n.hi << ":" << n.lo << " / " << d;
  }
#endif
}

}  // namespace
}  // namespace quelb::soft
