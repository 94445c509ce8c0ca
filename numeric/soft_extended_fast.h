// The software extended operations on their common case: finite normal operands (and
// zeros) whose result is normal. Such an operation needs no unpacking, no fault check
// and no subnormal step: one 64 x 64 -> 128-bit product (or one 128 / 64-bit quotient
// step, or one aligned sum), at most one shift by the leading-zero count, and one
// rounding to nearest with ties to even. Everything else (subnormal or invalid
// operands, a zero divisor, results that leave the normal range, where overflow and
// gradual underflow are decided) goes to the general operations, which give the same
// bits for the cases handled here too.
//
// Included by soft_extended.h only.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/extended_bits.h"
#include "numeric/wide_integer.h"

namespace quelb::soft {
namespace fast {

constexpr int Field(ExtendedBits x) {
  return x.signExponent & 0x7FFF;
}
constexpr bool Negative(ExtendedBits x) {
  return (x.signExponent & 0x8000) != 0;
}
// Exponent field 1 to 7FFE with the integer bit set.
constexpr bool IsNormal(ExtendedBits x) {
  return static_cast<unsigned>(Field(x) - 1) < 0x7FFEu && (x.significand >> 63) != 0;
}
constexpr bool IsZero(ExtendedBits x) {
  return Field(x) == 0 && x.significand == 0;
}
constexpr bool NormalOrZero(ExtendedBits x) {
  return IsNormal(x) || IsZero(x);
}
constexpr ExtendedBits Zero(bool negative) {
  return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
}

// The highest field a result may have before its rounding: a carry out of the
// significand then still gives a finite value.
inline constexpr int kMaxFieldBeforeRounding = 0x7FFD;

// hi with bit 63 set and the bits below it in lo, rounded to hi's 64 bits, nearest
// with ties to even; field is 1 to kMaxFieldBeforeRounding.
constexpr ExtendedBits Round(bool negative, int field, std::uint64_t hi, std::uint64_t lo) {
  if ((lo >> 63) != 0 && ((lo << 1) != 0 || (hi & 1) != 0)) {
    if (++hi == 0) {  // 2^64 is 2^63 one exponent up
      hi = std::uint64_t{1} << 63;
      ++field;
    }
  }
  return {hi, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field)};
}

}  // namespace fast

inline ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) {
  const bool negative = fast::Negative(a) != fast::Negative(b);
  if (fast::IsNormal(a) && fast::IsNormal(b)) {
    // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
    const wide::U128 p = wide::Multiply(a.significand, b.significand);
    const bool top = (p.hi >> 63) != 0;
    const int field = fast::Field(a) + fast::Field(b) - 16383 + (top ? 1 : 0);
    if (field >= 1 && field <= fast::kMaxFieldBeforeRounding) {
      return top ? fast::Round(negative, field, p.hi, p.lo)
                 : fast::Round(negative, field, p.hi << 1 | p.lo >> 63, p.lo << 1);
    }
  } else if ((fast::IsZero(a) && fast::NormalOrZero(b)) ||
             (fast::IsZero(b) && fast::IsNormal(a))) {
    return fast::Zero(negative);
  }
  return general::Multiply(a, b);
}

inline ExtendedBits Divide(ExtendedBits a, ExtendedBits b) {
  const bool negative = fast::Negative(a) != fast::Negative(b);
  if (fast::IsNormal(a) && fast::IsNormal(b)) {
    // One 64-bit step of long division gives the 64 quotient bits with bit 63 set; the
    // remainder r against the divisor d then places the rest of the quotient, r / d,
    // below, at or above one half, which is all the rounding asks of it.
    const bool atLeast = a.significand >= b.significand;
    const wide::U128 numerator = atLeast ? wide::U128{a.significand >> 1, a.significand << 63}
                                         : wide::U128{a.significand, 0};
    const int field = fast::Field(a) - fast::Field(b) + 16383 - (atLeast ? 0 : 1);
    if (field >= 1 && field <= fast::kMaxFieldBeforeRounding) {
      const wide::QuotientRemainder q = wide::Divide(numerator, b.significand);
      const std::uint64_t r = q.remainder, rest = b.significand - r;  // 2r against d
      constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
      const std::uint64_t below = r == 0 ? 0 : r < rest ? 1 : r == rest ? kHalf : kHalf | 1;
      return fast::Round(negative, field, q.quotient, below);
    }
  } else if (fast::IsZero(a) && fast::IsNormal(b)) {
    return fast::Zero(negative);
  }
  return general::Divide(a, b);
}

inline ExtendedBits Add(ExtendedBits a, ExtendedBits b) {
  if (fast::IsNormal(a) && fast::IsNormal(b)) {
    // a becomes the addend of the larger magnitude.
    if (fast::Field(a) < fast::Field(b) ||
        (fast::Field(a) == fast::Field(b) && a.significand < b.significand)) {
      const ExtendedBits larger = b;
      b = a;
      a = larger;
    }
    const bool negative = fast::Negative(a);
    int field = fast::Field(a);
    // b aligned to a's exponent, 64 guard bits below a's significand.
    const wide::U128 small = wide::ShiftRightSticky({b.significand, 0}, field - fast::Field(b));
    if (negative == fast::Negative(b)) {
      std::uint64_t hi = a.significand + small.hi;
      std::uint64_t lo = small.lo;
      if (hi < a.significand) {  // carry out of bit 63: one place right, sticky kept
        lo = hi << 63 | lo >> 1 | (lo & 1);
        hi = hi >> 1 | std::uint64_t{1} << 63;
        ++field;
      }
      if (field <= fast::kMaxFieldBeforeRounding) return fast::Round(negative, field, hi, lo);
    } else {
      const std::uint64_t hi = a.significand - small.hi - (small.lo != 0 ? 1 : 0);
      const std::uint64_t lo = 0 - small.lo;
      if (hi == 0 && lo == 0) return fast::Zero(false);  // x - x is +0
      const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
      if (field - shift >= 1) {
        const wide::U128 r = wide::ShiftLeft({hi, lo}, shift);
        return fast::Round(negative, field - shift, r.hi, r.lo);
      }
    }
  } else if (fast::IsZero(a) && fast::IsNormal(b)) {
    return b;
  } else if (fast::IsZero(b) && fast::IsNormal(a)) {
    return a;
  } else if (fast::IsZero(a) && fast::IsZero(b)) {
    return fast::Zero(fast::Negative(a) && fast::Negative(b));
  }
  return general::Add(a, b);
}

// a - b is a + (-b) in every case, the faults included.
inline ExtendedBits Subtract(ExtendedBits a, ExtendedBits b) {
  return Add(a, Negate(b));
}

inline int Compare(ExtendedBits a, ExtendedBits b) {
  if (fast::NormalOrZero(a) && fast::NormalOrZero(b)) {
    // Magnitudes order as (field, significand), a zero below every other value.
    const bool aZero = fast::IsZero(a), bZero = fast::IsZero(b);
    if (aZero && bZero) return 0;
    if (fast::Negative(a) != fast::Negative(b)) return fast::Negative(a) ? -1 : 1;
    int magnitude = 0;
    if (fast::Field(a) != fast::Field(b)) {
      magnitude = fast::Field(a) < fast::Field(b) ? -1 : 1;
    } else if (a.significand != b.significand) {
      magnitude = a.significand < b.significand ? -1 : 1;
    }
    return fast::Negative(a) ? -magnitude : magnitude;
  }
  return general::Compare(a, b);
}

}  // namespace quelb::soft
