#include "number_text/number_to_text.h"

#include <string>

#include "number_text/single_to_text_steps.h"
#include "numeric/bit_cast.h"

namespace quelb {

TextString IntegerToText(std::int16_t value) {
  // The magnitude in 32 bits: -32768 has no 16-bit positive counterpart.
  const std::int32_t wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  return TextString(text.append(std::to_string(wide < 0 ? -wide : wide)));
}

// A blank or "-" as the sign position, then the digits. Zero of either sign is " 0";
// every other finite value, subnormals included, goes through the sixteen-digit
// intermediate and the rounding to seven digits.
TextString SingleToText(float value) {
  if (value == 0) return TextString(" 0");
  const std::uint32_t bits = BitCast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const float absolute = BitCast<float>(bits & 0x7FFFFFFF);

  using namespace single_text;
  const DecimalDigits digits = WithActiveArithmetic([absolute]<typename Real>() {
    const Real magnitude = Real::FromSingle(absolute);
    const int k = EstimateDecimalExponent(magnitude.Bits());
    return RoundToSevenDigits(SixteenDigits(ScaleByPowerOfTen(magnitude, -k), k));
  });
  std::string text(1, negative ? '-' : ' ');
  return TextString(text.append(FormatDigits(digits)));
}

}  // namespace quelb
