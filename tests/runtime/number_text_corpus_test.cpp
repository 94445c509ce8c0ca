// The number texts of the fuzz corpus (a text that once found a fault stays there):
// each converts to a finite value or ends in error 6 or 13, the same in both
// arithmetics, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "numeric/extended.h"
#include "number_text/text_to_number.h"
#include "support/process.h"

namespace quelb {
namespace {

struct Outcome {
  std::uint64_t bits = 0;
  ErrorWord error = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Convert(const TextString& text, Arithmetic arithmetic) {
  SelectArithmetic(arithmetic);
  Outcome outcome;
  try {
    const double value = TextToNumber(text);
    EXPECT_TRUE(std::isfinite(value));
    std::memcpy(&outcome.bits, &value, sizeof value);
  } catch (const RunTimeError& error) {
    outcome.error = error.word();
  }
  SelectArithmeticFromEnvironment();
  return outcome;
}

TEST(NumberTextCorpusTest, EverySeedIsFiniteOrErrorSixOrThirteenInBothArithmetics) {
  const auto corpus = std::filesystem::path(QUELB_SOURCE_DIR) / "fuzz/corpus/number_texts";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const TextString text(testing::ReadFileBytes(entry.path()));
    const Outcome software = Convert(text, Arithmetic::Software);
    EXPECT_TRUE(software.error == 0 || software.error == Error::Overflow ||
                software.error == Error::TypeMismatch);
    if (HardwareArithmeticAvailable()) {
      EXPECT_EQ(Convert(text, Arithmetic::Hardware), software);
    }
    ++seeds;
  }
  EXPECT_GT(seeds, 60);
}

}  // namespace
}  // namespace quelb
