#include "number_text/powers_of_ten.h"
#include "number_text/single_to_text_steps.h"

namespace quelb::single_text {
namespace {

// 1 - 922 * 2^-64: significand 2^64 - 922, exponent -1.
constexpr ExtendedBits kUpperBound = {0xFFFFFFFFFFFFFC66, 0x3FFE};
// 922 * 2^-64, just under half a unit of the sixteenth digit of a value in [0.1, 1).
constexpr ExtendedBits kHalfUnitBelow = {0xE680000000000000, 0x3FC8};

// The integer part of a non-negative extended value below 2^64.
template <typename Real>
std::uint64_t IntegerPart(Real value) {
  const ExtendedBits bits = value.Bits();
  const int unbiased = (bits.signExponent & 0x7FFF) - 16383;
  if (unbiased < 0) return 0;
  return bits.significand >> (63 - unbiased);
}

}  // namespace

// When the estimate was one too low, scaled reaches 1 - 922 * 2^-64 (from where the
// rounding below would carry into a seventeenth digit): one multiplication by the
// extended 0.1 brings it into [0.1, 1 - 922 * 2^-64). Then floor((scaled + 922 *
// 2^-64) * 10^16), each operation rounded, gives sixteen digits rounded to nearest
// with an exact half rounding down.
template <typename Real>
DecimalDigits SixteenDigits(Real scaled, int k) {
  if (CompareReals(scaled, Real::FromBits(kUpperBound)) != Order::Less) {
    scaled = scaled * PowersOfTen::Get<Real>(0, 1, false);
    ++k;
  }
  const Real tenToSixteen = PowersOfTen::Get<Real>(1, 2, true);  // 10^(2 * 8), exact
  const Real shifted = (scaled + Real::FromBits(kHalfUnitBelow)) * tenToSixteen;
  // The digit string stands for 0.d1...d16 * 10^k, so its last digit has exponent
  // k - 16 before trailing zeros go.
  return DropTrailingZeros({IntegerPart(shifted), k - 16});
}

// Each backend's instance.
template DecimalDigits SixteenDigits(SoftwareExtended, int);
#if QUELB_HARDWARE_EXTENDED
template DecimalDigits SixteenDigits(HardwareExtended, int);
#endif

DecimalDigits DropTrailingZeros(DecimalDigits value) {
  while (value.digits != 0 && value.digits % 10 == 0) {
    value.digits /= 10;
    ++value.exponent;
  }
  return value;
}

int DigitCount(std::uint64_t value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

std::uint64_t PowerOfTenInteger(int n) {
  std::uint64_t power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

}  // namespace quelb::single_text
