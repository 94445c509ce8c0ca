// Stores of the software extended format into single and double precision, the
// rounding to a 16-bit integer, and the comparison.

#include "numeric/bit_cast.h"
#include "numeric/soft_extended_internal.h"

namespace quelb::soft {
namespace {

// Rounds x once to a binary interchange format of fractionBits fraction bits and the
// given exponent range, nearest with ties to even, and gives its raw bits. Below the
// normal range the rounding happens at the fixed subnormal position (gradual
// underflow, never a fault); a rounded magnitude beyond the largest finite value is
// an overflow, error 6.
template <int exponentBits, int fractionBits>
std::uint64_t Narrow(ExtendedBits x) {
  constexpr int bias = (1 << (exponentBits - 1)) - 1;
  constexpr int maxField = (1 << exponentBits) - 2;
  const Unpacked u = UnpackOperand(x);
  const std::uint64_t sign = std::uint64_t{u.negative} << (exponentBits + fractionBits);
  if (u.IsZero()) return sign;
  int field = u.exponent - kExponentBias + bias;
  // Keep fractionBits + 1 significant bits in kept.hi, the rest below in kept.lo.
  int shift = 63 - fractionBits;
  if (field < 1) shift += 1 - field;
  const wide::U128 kept = wide::ShiftRightSticky({u.significand, 0}, shift);
  std::uint64_t significand = kept.hi;
  const bool half = (kept.lo >> 63) != 0;
  if (half && ((kept.lo << 1) != 0 || (significand & 1) != 0)) ++significand;
  constexpr std::uint64_t kHidden = std::uint64_t{1} << fractionBits;
  if (field < 1) {
    // A subnormal that rounds up to kHidden is the smallest normal: its bits say so.
    return sign | significand;
  }
  if (significand == kHidden << 1) {
    significand >>= 1;
    ++field;
  }
  if (field > maxField) RaiseRunTimeError(Error::Overflow);
  return sign | (std::uint64_t(field) << fractionBits) | (significand & (kHidden - 1));
}

}  // namespace

float ToSingle(ExtendedBits x) {
  return BitCast<float>(static_cast<std::uint32_t>(Narrow<8, 23>(x)));
}

double ToDouble(ExtendedBits x) {
  return BitCast<double>(Narrow<11, 52>(x));
}

int general::Compare(ExtendedBits a, ExtendedBits b) {
  const Unpacked x = UnpackOperand(a);
  const Unpacked y = UnpackOperand(b);
  if (x.IsZero() && y.IsZero()) return 0;
  // A zero's sign does not count; below every other magnitude it orders by the other.
  if (x.IsZero()) return y.negative ? 1 : -1;
  if (y.IsZero()) return x.negative ? -1 : 1;
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  int magnitude = 0;
  if (x.exponent != y.exponent) {
    magnitude = x.exponent < y.exponent ? -1 : 1;
  } else if (x.significand != y.significand) {
    magnitude = x.significand < y.significand ? -1 : 1;
  }
  return x.negative ? -magnitude : magnitude;
}

std::int16_t RoundToInteger(ExtendedBits x) {
  const Unpacked u = UnpackOperand(x);
  const int power = u.exponent - kExponentBias;  // x = 1.f * 2^power
  if (u.IsZero() || power < -1) return 0;        // |x| < 1/2 rounds to 0
  if (power > 15) RaiseRunTimeError(Error::Overflow);
  // Integer part in kept.hi, fraction below in kept.lo (0 <= power <= 15, or -1).
  const wide::U128 kept = wide::ShiftRightSticky({u.significand, 0}, 63 - power);
  std::uint64_t magnitude = kept.hi;
  const bool half = (kept.lo >> 63) != 0;
  if (half && ((kept.lo << 1) != 0 || (magnitude & 1) != 0)) ++magnitude;
  if (magnitude > (u.negative ? 32768u : 32767u)) RaiseRunTimeError(Error::Overflow);
  return static_cast<std::int16_t>(u.negative ? -static_cast<std::int32_t>(magnitude)
                                              : static_cast<std::int32_t>(magnitude));
}

}  // namespace quelb::soft
