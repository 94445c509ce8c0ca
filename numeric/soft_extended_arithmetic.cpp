// Add, subtract, multiply and divide of the software extended format on every operand
// (soft_extended_fast.h takes the common case before these). Each works on the exact
// result, or on one truncated far enough below the rounding position that
// a sticky bit decides the rounding just as the exact value would, then rounds once.
#include <utility>

#include "numeric/soft_extended_internal.h"

namespace quelb::soft {
namespace {

// A signed zero as the format's nearest rounding gives it for a sum: -0 only when both
// addends are -0.
ExtendedBits ZeroSum(bool aNegative, bool bNegative) {
  return Pack(aNegative && bNegative, 0, 0);
}

bool MagnitudeBelow(const Unpacked& a, const Unpacked& b) {
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

// The sum of a and b (a subtraction is the sum with b's sign flipped).
ExtendedBits AddUnpacked(Unpacked a, Unpacked b) {
  if (a.IsZero() && b.IsZero()) return ZeroSum(a.negative, b.negative);
  // A zero's unpacked exponent means nothing: it is never the larger addend.
  if (a.IsZero() || (!b.IsZero() && MagnitudeBelow(a, b))) std::swap(a, b);
  if (b.IsZero()) return RoundPack(a.negative, a.exponent, {a.significand, 0});
  // b is aligned to a's exponent; 64 guard bits below a's significand keep every
  // cancellation exact, and a distance of 2 or more loses at most one bit at the top.
  const wide::U128 small = wide::ShiftRightSticky({b.significand, 0}, a.exponent - b.exponent);
  int exponent = a.exponent;
  wide::U128 r;
  if (a.negative == b.negative) {
    r = {a.significand + small.hi, small.lo};
    if (r.hi < a.significand) {  // carry out of bit 63
      r = wide::ShiftRightSticky(r, 1);
      r.hi |= kIntegerBit;
      ++exponent;
    }
  } else {
    const std::uint64_t borrow = small.lo != 0 ? 1 : 0;
    r = {a.significand - small.hi - borrow, 0 - small.lo};
    // x - x is +0 when rounding to nearest.
    if (r.hi == 0 && r.lo == 0) return Pack(false, 0, 0);
    const int shift = r.hi != 0 ? std::countl_zero(r.hi) : 64 + std::countl_zero(r.lo);
    r = wide::ShiftLeft(r, shift);
    exponent -= shift;
  }
  return RoundPack(a.negative, exponent, r);
}

}  // namespace

namespace general {

ExtendedBits Add(ExtendedBits a, ExtendedBits b) {
  return AddUnpacked(UnpackOperand(a), UnpackOperand(b));
}


ExtendedBits Multiply(ExtendedBits a, ExtendedBits b) {
  const Unpacked x = UnpackOperand(a);
  const Unpacked y = UnpackOperand(b);
  const bool negative = x.negative != y.negative;
  if (x.IsZero() || y.IsZero()) return Pack(negative, 0, 0);
  // The exact 128-bit product lies in [2^126, 2^128).
  wide::U128 product = wide::Multiply(x.significand, y.significand);
  int exponent = x.exponent + y.exponent - kExponentBias + 1;
  if ((product.hi & kIntegerBit) == 0) {
    product = wide::ShiftLeft(product, 1);
    --exponent;
  }
  return RoundPack(negative, exponent, product);
}

ExtendedBits Divide(ExtendedBits a, ExtendedBits b) {
  const Unpacked x = UnpackOperand(a);
  const Unpacked y = UnpackOperand(b);
  // 0 / 0 is an invalid operation (6), which outranks the zero divide (11).
  if (y.IsZero()) RaiseRunTimeError(x.IsZero() ? Error::Overflow : Error::DivisionByZero);
  const bool negative = x.negative != y.negative;
  if (x.IsZero()) return Pack(negative, 0, 0);
  // Two 64-bit steps of long division give 128 quotient bits with bit 127 set; the
  // last remainder becomes the sticky bit.
  const bool atLeast = x.significand >= y.significand;
  const wide::U128 numerator =
      atLeast ? wide::U128{x.significand >> 1, x.significand << 63} : wide::U128{x.significand, 0};
  const wide::QuotientRemainder high = wide::Divide(numerator, y.significand);
  const wide::QuotientRemainder low = wide::Divide({high.remainder, 0}, y.significand);
  const int exponent = x.exponent - y.exponent + kExponentBias - (atLeast ? 0 : 1);
  return RoundPack(negative, exponent, {high.quotient, low.quotient | (low.remainder != 0)});
}

}  // namespace general
}  // namespace quelb::soft
