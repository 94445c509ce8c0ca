// Shared steps of the software extended operations: taking an operand apart and
// rounding an exact (or sticky-marked) result back into the format.
#pragma once

#include <bit>
#include <cstdint>

#include "errors/run_time_error.h"
#include "numeric/soft_extended.h"
#include "numeric/wide_integer.h"

namespace quelb::soft {

// value = significand * 2^(exponent - 16383 - 63), significand with bit 63 set unless
// the value is zero. A subnormal operand gets an exponent below 1 here.
struct Unpacked {
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
  bool IsZero() const { return significand == 0; }
};

// Takes an operand apart; infinities, NaNs and unnormals are invalid operations.
inline Unpacked UnpackOperand(ExtendedBits x) {
  const int field = x.signExponent & kMaxExponentField;
  if (field == kMaxExponentField || (field != 0 && (x.significand & kIntegerBit) == 0)) {
    RaiseRunTimeError(Error::Overflow);
  }
  Unpacked u{IsNegative(x), field == 0 ? 1 : field, x.significand};
  if (u.significand != 0) {
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent -= shift;
  }
  return u;
}

constexpr ExtendedBits Pack(bool negative, int field, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) | field)};
}

// Rounds value = (r.hi + r.lo / 2^64) * 2^(exponent - 16383 - 63), r.hi with bit 63 set,
// to the 64-bit significand, nearest with ties to even. r.lo holds the bits below the
// significand, its bit 0 possibly a sticky mark. Below the normal range the value is
// first shifted to the fixed subnormal position, so it is rounded once, there (gradual
// underflow); a rounded exponent beyond the range is an overflow, error 6.
inline ExtendedBits RoundPack(bool negative, int exponent, wide::U128 r) {
  const bool subnormal = exponent < 1;
  if (subnormal) {
    r = wide::ShiftRightSticky(r, 1 - exponent);
    exponent = 1;
  }
  const bool half = (r.lo >> 63) != 0;
  const bool aboveHalf = (r.lo << 1) != 0;
  if (half && (aboveHalf || (r.hi & 1) != 0)) {
    ++r.hi;
    if (r.hi == 0) {  // carried out of the significand: 2^64 -> 2^63, one exponent up
      r.hi = kIntegerBit;
      ++exponent;
    }
  }
  if (subnormal) return Pack(negative, (r.hi & kIntegerBit) != 0 ? 1 : 0, r.hi);
  if (exponent >= kMaxExponentField) RaiseRunTimeError(Error::Overflow);
  return Pack(negative, exponent, r.hi);
}

}  // namespace quelb::soft
