// Many random decimal texts through TextToNumber, the integer model of the same steps
// and strtod (the regular tests run 200000 of them). Prints the figures; exits 1 when
// the program and the model disagree once, or a difference from strtod is larger than
// one unit in the last place or not explained by the truncation or the scaling.
#include <cstdio>
#include <cstdlib>

#include "numeric/extended.h"
#include "support/decimal_text_model.h"

int main(int argc, char** argv) {
  const unsigned long long count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000000ull;
  const auto counts = quelb::testing::RunDecimalDifferential(7177, count);
  std::printf(
      "%s: %llu texts: %llu model mismatches; %llu differ from strtod by one unit "
      "(%llu truncation, %llu scaling), %llu unexplained\n",
      quelb::ActiveArithmetic() == quelb::Arithmetic::Hardware ? "hardware" : "software",
      static_cast<unsigned long long>(counts.texts),
      static_cast<unsigned long long>(counts.modelMismatches),
      static_cast<unsigned long long>(counts.strtodDifferences),
      static_cast<unsigned long long>(counts.byTruncation),
      static_cast<unsigned long long>(counts.byScalingOnly),
      static_cast<unsigned long long>(counts.unexplained));
  return counts.modelMismatches == 0 && counts.unexplained == 0 ? 0 : 1;
}
