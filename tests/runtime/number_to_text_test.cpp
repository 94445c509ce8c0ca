#include "number_text/number_to_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "number_text/powers_of_ten.h"
#include "number_text/single_to_text_steps.h"
#include "support/single_text_model.h"

namespace quelb {
namespace {

using testing::CheckAgainstCorrectRounding;
using testing::ModelSingleToText;
using testing::RoundingCheck;

std::string Text(float v) {
  return std::string(SingleToText(v).view());
}
float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

TEST(SingleToTextTest, ValuesByBitPattern) {
  const struct {
    std::uint32_t bits;
    const char* text;
  } rows[] = {
      {0x00000000, " 0"},
      {0x80000000, " 0"},  // negative zero has no sign
      {0x3F800000, " 1"},
      {0xBF800000, "-1"},
      {0x3F000000, " .5"},  // no zero before the point
      {0xBE800000, "-.25"},
      {0x3DCCCCCD, " .1"},
      {0x40490FDA, " 3.141593"},
      {0x42F6E979, " 123.456"},
      {0x3FD19CDE, " 1.6376"},
      {0x4996B438, " 1234567"},
      {0x4996B434, " 1234567"},  // 1234566.5: a half rounds up
      {0xC996B434, "-1234567"},  // and away from zero when negative
      {0x4B18967F, " 9999999"},
      {0x4B189680, " 1E+07"},  // eight digits before the point need the exponent
      {0x4B3C614E, " 1.234568E+07"},
      {0x4B189685, " 1.000001E+07"},
      {0x49742400, " 1000000"},
      {0x497423FF, " 999999.9"},
      {0x3DFCD6DE, " .1234567"},
      {0x3DFCD6E9, " .1234568"},
      {0x33D6BF95, " .0000001"},  // seven places after the point, still plain
      {0x34210FB0, " 1.5E-07"},   // eight places: exponent
      {0x322BCC77, " 1E-08"},
      {0x3C4A457E, " 1.234567E-02"},
      {0x374F1D5F, " 1.2345E-05"},
      {0xD0BA43B7, "-2.5E+10"},
      {0x7F7FFFFF, " 3.402823E+38"},
      {0x000116C2, " 9.999946E-41"},
      {0x00000001, " 1.401298E-45"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Text(FromBits(row.bits)), row.text) << std::hex << row.bits;
  }
}

TEST(IntegerToTextTest, SignPositionThenDigits) {
  const struct {
    std::int16_t value;
    const char* text;
  } rows[] = {
      {0, " 0"}, {5, " 5"}, {-7, "-7"}, {32767, " 32767"}, {-32768, "-32768"}, {10, " 10"},
  };
  for (const auto& row : rows) EXPECT_EQ(IntegerToText(row.value).view(), row.text) << row.value;
}

TEST(PowersOfTenTest, TablesHoldTheNearestExtendedValues) {
  for (int g = 0; g < 3; ++g) {
    for (int d = 1; d <= 7; ++d) {
      for (const bool up : {true, false}) {
        const auto expected = testing::ModelPowerOfTen(g, d, up);
        const ExtendedBits bits = PowersOfTen::Get<SoftwareExtended>(g, d, up).Bits();
        EXPECT_EQ(bits.significand, expected.significand) << g << " " << d << " " << up;
        EXPECT_EQ(bits.signExponent, expected.signExponent) << g << " " << d << " " << up;
      }
    }
  }
}

// The program's conversion against the integer model of the same steps, and the
// model's digits against the correctly rounded ones, on one bit pattern.
void ExpectAgreement(std::uint32_t bits, int& halfwayDifferences) {
  if (((bits >> 23) & 0xFF) == 0xFF) return;  // no infinity or NaN exists in the system
  const auto model = ModelSingleToText(bits);
  ASSERT_EQ(Text(FromBits(bits)), model.text) << std::hex << bits;
  if ((bits & 0x7FFFFFFF) == 0) return;
  // The intermediate too: it shows a wrong product long before a text changes.
  const auto sixteen = WithActiveArithmetic([bits]<typename Real>() {
    const Real magnitude = Real::FromSingle(std::abs(FromBits(bits)));
    const int k = single_text::EstimateDecimalExponent(magnitude.Bits());
    return single_text::SixteenDigits(ScaleByPowerOfTen(magnitude, -k), k);
  });
  ASSERT_EQ(sixteen.digits, single_text::DropTrailingZeros({model.sixteenDigits, 0}).digits)
      << std::hex << bits;
  // The first of the sixteen digits is never 0.
  ASSERT_GE(model.sixteenDigits, 1000000000000000u) << std::hex << bits;
  const auto check = CheckAgainstCorrectRounding(bits, model.digits, model.exponent);
  ASSERT_NE(check, RoundingCheck::Unexplained) << std::hex << bits << " " << model.text;
  if (check == RoundingCheck::HalfwayUp) ++halfwayDifferences;
}

// Patterns next to these values: the value rounded to single, and three neighbours on
// each side (both signs).
void AddNeighbours(std::vector<std::uint32_t>& patterns, float centre) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(centre);
  for (std::uint32_t d = 0; d < 7; ++d) {
    const std::uint32_t b = bits - 3 + d;
    patterns.push_back(b);
    patterns.push_back(b ^ 0x80000000u);
  }
}

TEST(SingleToTextDifferentialTest, MillionPatternsAgreeWithModelAndCorrectRounding) {
  std::vector<std::uint32_t> patterns;
  // A prime stride walks the whole space, so every exponent is met early.
  constexpr std::uint32_t kStride = 2654435761u;
  for (std::uint32_t i = 0, b = 0; i < 1000000; ++i, b += kStride) patterns.push_back(b);
  // Every exponent with random significands.
  std::mt19937 random(20261220);
  for (std::uint32_t field = 0; field < 255; ++field) {
    for (int i = 0; i < 200; ++i) patterns.push_back(field << 23 | (random() & 0x807FFFFF));
  }
  // Next to every power of ten in range, subnormal ones included.
  char text[32];
  for (int p = -45; p <= 38; ++p) {
    std::snprintf(text, sizeof text, "1e%d", p);
    AddNeighbours(patterns, std::strtof(text, nullptr));
  }
  // Next to seven-digit halfway points: d.dddddd5 * 10^p, correctly rounded to single.
  for (int i = 0; i < 30000; ++i) {
    std::snprintf(text, sizeof text, "%u5e%d",
                  static_cast<unsigned>(1000000u + random() % 9000000u),
                  static_cast<int>(random() % 84) - 52);
    const float halfway = std::strtof(text, nullptr);
    if (halfway != 0 && std::isfinite(halfway)) AddNeighbours(patterns, halfway);
  }
  int halfwayDifferences = 0;
  for (const std::uint32_t bits : patterns) {
    ExpectAgreement(bits, halfwayDifferences);
    if (HasFatalFailure()) return;
  }
  // Exact halves such as 1234566.5 must be among the patterns tried.
  EXPECT_GT(halfwayDifferences, 0);
  RecordProperty("halfway_differences", halfwayDifferences);
}

}  // namespace
}  // namespace quelb
