// The numeric environment: every real computation of the program goes through
// Extended, the x87 80-bit extended format (sign, 15-bit exponent biased by 16383,
// 64-bit significand with an explicit integer bit), each operation rounded once to
// the 64-bit significand, to nearest with ties to even.
//
// Faults are detected here and nowhere else, by explicit checks of operands and
// results (never by traps or by reading the status flags, which the compiler may
// reorder around the test). No infinity or NaN is ever returned: the operation that
// would make one raises its run-time error first.
//   0 / 0                        -> 6 "Overflow" (invalid operation)
//   x / 0, x != 0                -> 11 "Division by zero"
//   result beyond extended range -> 6 "Overflow"
//   store beyond single/double   -> 6 "Overflow" (decided on the rounded magnitude)
//   underflow, inexact           -> silent (gradual underflow)
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/run_time_error.h"

namespace quelb {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the hardware path needs the x87 80-bit format as long double");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware path needs the x87 80-bit format as long double");

// The ten significant bytes of an extended value.
struct ExtendedBits {
  std::uint64_t significand = 0;   // explicit integer bit in bit 63
  std::uint16_t signExponent = 0;  // sign in bit 15, biased exponent below
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

class Extended {
 public:
  constexpr Extended() = default;  // +0

  // Widening loads are exact.
  static constexpr Extended FromSingle(float v) { return Extended(v); }
  static constexpr Extended FromDouble(double v) { return Extended(v); }
  static constexpr Extended FromInt64(std::int64_t v) {
    return Extended(static_cast<long double>(v));
  }
  static constexpr Extended FromUint64(std::uint64_t v) {
    return Extended(static_cast<long double>(v));
  }
  // A constant given by its exact bit pattern (tables of powers of ten, rounding bounds).
  static constexpr Extended FromBits(ExtendedBits bits) {
    struct Raw {
      std::uint64_t significand;
      std::uint16_t signExponent;
      std::uint16_t pad[3];
    };
    return Extended(
        std::bit_cast<long double>(Raw{bits.significand, bits.signExponent, {0, 0, 0}}));
  }

  constexpr ExtendedBits Bits() const {
    struct Raw {
      std::uint64_t significand;
      std::uint16_t signExponent;
      std::uint16_t pad[3];
    };
    const Raw raw = std::bit_cast<Raw>(value_);
    return {raw.significand, raw.signExponent};
  }

  friend Extended operator+(Extended a, Extended b) { return Checked(a.value_ + b.value_); }
  friend Extended operator-(Extended a, Extended b) { return Checked(a.value_ - b.value_); }
  friend Extended operator*(Extended a, Extended b) { return Checked(a.value_ * b.value_); }
  friend Extended operator/(Extended a, Extended b) {
    if (b.value_ == 0) {
      RaiseRunTimeError(a.value_ == 0 ? Error::Overflow : Error::DivisionByZero);
    }
    return Checked(a.value_ / b.value_);
  }
  Extended operator-() const { return Extended(-value_); }

  bool IsZero() const { return value_ == 0; }
  bool IsNegative() const { return std::signbit(value_); }

  // Stores round once, to nearest with ties to even, straight from extended (never
  // through double); an overflowing rounded magnitude raises 6, tiny values become
  // subnormals or zero.
  float ToSingle() const {
    const float stored = static_cast<float>(value_);
    if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
    return stored;
  }
  double ToDouble() const {
    const double stored = static_cast<double>(value_);
    if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
    return stored;
  }

  // The hardware value, for the few places (tests, conversions) that need it.
  constexpr long double Native() const { return value_; }

 private:
  constexpr explicit Extended(long double v) : value_(v) {}
  static Extended Checked(long double result) {
    // Finite operands only ever exist, so a non-finite result is an overflow
    // (an infinity) or could only be an invalid operation; both are error 6.
    if (!std::isfinite(result)) RaiseRunTimeError(Error::Overflow);
    return Extended(result);
  }

  long double value_ = 0;
};

enum class Order { Less, Equal, Greater };

// Exact comparison; +0 equals -0.
inline Order CompareReals(Extended a, Extended b) {
  if (a.Native() < b.Native()) return Order::Less;
  if (a.Native() == b.Native()) return Order::Equal;
  return Order::Greater;
}

// The exact extended value of a 16-bit integer.
inline Extended IntegerToReal(std::int16_t v) {
  return Extended::FromInt64(v);
}

// Rounds to the nearest integer, ties to even, then checks the 16-bit range; a rounded
// value outside -32768..32767 is an invalid operation, error 6 "Overflow".
std::int16_t RoundToInteger(Extended x);

}  // namespace quelb
