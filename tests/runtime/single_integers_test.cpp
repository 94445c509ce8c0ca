/*
 * Checks the rounding of singles, their sums and their differences to 16-bit integers against the
 * same arithmetic done in a wider Real type. The first test sends a fixed set of values through
 * both routes, alone and in ordered pairs, and turns a result or a raised error into an Outcome so
 * that one equality covers both. The second test pins exact results at the range limits without
 * the reference route. Both are repeated for the types in testing::Backends.
 */
#include "numeric/single_integers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/backends.h"
#include "support/error_of.h"

namespace quelb {
namespace {

using testing::ErrorOf;

// What a rounding gave: its integer, or the error it raised.
struct Outcome {
  std::int16_t value = 0;
  ErrorWord error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The value is stored inside the lambda, so an action that raises leaves it 0, and two failing
// outcomes are equal exactly when their error words match.
template <typename Action>
Outcome OutcomeOf(Action&& action) {
  Outcome outcome;
  outcome.error = ErrorOf([&] { outcome.value = action(); });
  return outcome;
}

std::vector<float> Singles() {
  // From 2^24 on, neighbouring singles are 2 apart, so twoTo24 + 2 is the next one up.
  const float twoTo24 = 16777216.0f;
  std::vector<float> values = {
      0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 3.0f, 32766.0f, 32767.0f, -32767.0f, -32768.0f, 32768.0f,
      -32769.0f, 65535.0f, 65536.0f, -65536.0f,
      // The limit of the integer path: 2^24 - 1 and neighbours on either side of it.
      twoTo24 - 1, -(twoTo24 - 1), twoTo24 - 2, twoTo24, -twoTo24, twoTo24 + 2, 8388609.0f,
      // Fractions, ties among them, and the largest single with a fraction.
      0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 0.25f, 32767.5f, -32768.5f, 32766.5f, 8388607.5f,
      std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::min(), 1e-30f, 1e30f, std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(0x7FC00000u)};
  return values;
}

// The integer path against the widened arithmetic it stands for, on every pair.
template <typename Real>
class SingleIntegersTest : public ::testing::Test {};
TYPED_TEST_SUITE(SingleIntegersTest, testing::Backends, testing::BackendName);

TYPED_TEST(SingleIntegersTest, RoundingsGiveWhatTheWidenedArithmeticGives) {
  using Real = TypeParam;
  // Operands are widened before + or - applies, so the reference result is formed in Real and not
  // first rounded to single.
  const auto wide = [](float v) { return Real::FromSingle(v); };
  for (const float a : Singles()) {
    EXPECT_EQ(OutcomeOf([&] { return RoundSingleToInteger<Real>(a); }),
              OutcomeOf([&] { return RoundToInteger(wide(a)); }))
        << a;
    for (const float b : Singles()) {
      EXPECT_EQ(OutcomeOf([&] { return RoundSumOfSinglesToInteger<Real>(a, b); }),
                OutcomeOf([&] { return RoundToInteger(wide(a) + wide(b)); }))
          << a << " + " << b;
      EXPECT_EQ(OutcomeOf([&] { return RoundDifferenceOfSinglesToInteger<Real>(a, b); }),
                OutcomeOf([&] { return RoundToInteger(wide(a) - wide(b)); }))
          << a << " - " << b;
    }
  }
}

TYPED_TEST(SingleIntegersTest, SumsAtTheSixteenBitLimitsAreChecked) {
  using Real = TypeParam;
  EXPECT_EQ(RoundSumOfSinglesToInteger<Real>(32766, 1), 32767);
  EXPECT_EQ(ErrorOf([] { RoundSumOfSinglesToInteger<Real>(32767, 1); }), Error::Overflow);
  EXPECT_EQ(RoundDifferenceOfSinglesToInteger<Real>(-32767, 1), -32768);
  EXPECT_EQ(ErrorOf([] { RoundDifferenceOfSinglesToInteger<Real>(-32768, 1); }), Error::Overflow);
  // Large operands can leave a small result: 15 comes from operands within 2^24 - 1, 16 from a
  // first operand just past it.
  EXPECT_EQ(RoundDifferenceOfSinglesToInteger<Real>(16777215, 16777200), 15);
  EXPECT_EQ(RoundDifferenceOfSinglesToInteger<Real>(16777216, 16777200), 16);
  EXPECT_EQ(RoundDifferenceOfSinglesToInteger<Real>(0, 32767), -32767);
}

}  // namespace
}  // namespace quelb
