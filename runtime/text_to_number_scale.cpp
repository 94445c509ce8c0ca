#include <algorithm>

#include "runtime/text_to_number_steps.h"

namespace quelb::text_number {
namespace {
// Beyond these every non-zero M gives an overflow (10^18 x 10^314 > 2^1024) or a value
// that rounds to zero (10^19 x 10^-346 < 2^-1075), and the octal digits of |T| stay
// within the table (314 = 0472, 346 = 0532).
constexpr int kLowestTotalExponent = -346;
constexpr int kHighestTotalExponent = 314;
}  // namespace

int TotalExponent(const DecimalReading& reading) {
  // |X| <= 32767 and |q| <= 19 + 255: the sum cannot wrap in an int.
  return std::clamp(reading.explicitExponent + reading.mantissaExponent, kLowestTotalExponent,
                    kHighestTotalExponent);
}

}  // namespace quelb::text_number
