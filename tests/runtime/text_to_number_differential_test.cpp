// Random decimal texts through the program, the integer model of the same steps, and
// the C library's correctly rounded strtod (the suite runs once per arithmetic backend).
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/extended.h"
#include "support/decimal_text_model.h"

namespace quelb {
namespace {

TEST(TextToNumberDifferentialTest, AgreesWithTheModelAndStaysWithinOneUnitOfStrtod) {
  const char* const name = ActiveArithmetic() == Arithmetic::Hardware ? "hardware" : "software";
  const auto counts = testing::RunDecimalDifferential(20261220, 200000);
  std::printf(
      "%s: %llu texts: %llu model mismatches; %llu differ from strtod by one unit "
      "(%llu truncation, %llu scaling), %llu unexplained\n",
      name, static_cast<unsigned long long>(counts.texts),
      static_cast<unsigned long long>(counts.modelMismatches),
      static_cast<unsigned long long>(counts.strtodDifferences),
      static_cast<unsigned long long>(counts.byTruncation),
      static_cast<unsigned long long>(counts.byScalingOnly),
      static_cast<unsigned long long>(counts.unexplained));
  EXPECT_EQ(counts.modelMismatches, 0u) << name;
  EXPECT_EQ(counts.unexplained, 0u) << name;
  // The truncation and the scaling do show: a model that never differs tests nothing.
  EXPECT_GT(counts.byTruncation, 0u) << name;
  EXPECT_GT(counts.byScalingOnly, 0u) << name;
}

}  // namespace
}  // namespace quelb
