#include <cstdlib>

#include "number_text/single_to_text_steps.h"

namespace quelb::single_text {
namespace {

// Plain notation with P = n + X digits before the point: no zero in front of the
// point (" .5"), no point after an integer (" 1000000").
std::string Plain(const std::string& digits, int exponent) {
  const int n = static_cast<int>(digits.size());
  const int before = n + exponent;
  std::string text;
  if (before <= 0) {
    text.append(1, '.').append(static_cast<std::size_t>(-before), '0').append(digits);
  } else if (before < n) {
    text.append(digits, 0, static_cast<std::size_t>(before)).append(1, '.');
    text.append(digits, static_cast<std::size_t>(before));
  } else {
    text.append(digits).append(static_cast<std::size_t>(exponent), '0');
  }
  return text;
}

// d.ddddddE+XX: the exponent has a sign and at least two digits.
std::string WithExponent(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text.append(1, '.').append(digits, 1);
  const int power = exponent + static_cast<int>(digits.size()) - 1;
  const std::string magnitude = std::to_string(std::abs(power));
  text.append(power < 0 ? "E-" : "E+");
  if (magnitude.size() < 2) text.append(1, '0');
  return text.append(magnitude);
}

}  // namespace

// Plain notation needs at most seven digits before the point and at most seven after
// it: |X| <= 7 and n + X <= 7. Everything else takes the exponent.
std::string FormatDigits(DecimalDigits value) {
  const std::string digits = std::to_string(value.digits);
  const int n = static_cast<int>(digits.size());
  if (std::abs(value.exponent) <= 7 && n + value.exponent <= 7) {
    return Plain(digits, value.exponent);
  }
  return WithExponent(digits, value.exponent);
}

}  // namespace quelb::single_text
