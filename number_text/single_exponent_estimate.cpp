#include "number_text/single_to_text_steps.h"

namespace quelb::single_text {
namespace {

// Floor of a quotient with a positive divisor: C++ division truncates toward zero,
// and the numerator below is negative for the smallest magnitudes.
std::int64_t FloorDivide(std::int64_t numerator, std::int64_t divisor) {
  std::int64_t quotient = numerator / divisor;
  if (numerator % divisor != 0 && numerator < 0) --quotient;
  return quotient;
}

}  // namespace

// k = floor((19728 e + 77 floor(e / 256) + 154 t - 323162868) / 65536), with e the
// biased exponent and t the top eight bits (128 to 255) of the significand. 19728 /
// 65536 is close to log10(2); the other terms refine it from the leading bits, so that
// the scaled value lands near [0.1, 1) and at most one correction by 10 follows.
int EstimateDecimalExponent(ExtendedBits magnitude) {
  const std::int64_t e = magnitude.signExponent & 0x7FFF;
  const std::int64_t t = static_cast<std::int64_t>(magnitude.significand >> 56);
  return static_cast<int>(FloorDivide(19728 * e + 77 * (e / 256) + 154 * t - 323162868, 65536));
}

}  // namespace quelb::single_text
