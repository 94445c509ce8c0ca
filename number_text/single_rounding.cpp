#include "number_text/single_to_text_steps.h"

namespace quelb::single_text {

// The first seven digits, plus one when the eighth is 5 or more: a half rounds the
// magnitude up (away from zero for either sign). 9999999 + 1 carries to 10000000,
// whose zeros then go with the others.
DecimalDigits RoundToSevenDigits(DecimalDigits value) {
  const int dropped = DigitCount(value.digits) - 7;
  if (dropped <= 0) return value;
  const std::uint64_t unit = PowerOfTenInteger(dropped);
  std::uint64_t kept = value.digits / unit;
  const std::uint64_t eighth = value.digits / (unit / 10) % 10;
  if (eighth >= 5) ++kept;
  return DropTrailingZeros({kept, value.exponent + dropped});
}

}  // namespace quelb::single_text
