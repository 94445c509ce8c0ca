// The numeric environment: every real computation of the program goes through
// Extended, the x87 80-bit extended format (sign, 15-bit exponent biased by 16383,
// 64-bit significand with an explicit integer bit), each operation rounded once to
// the 64-bit significand, to nearest with ties to even.
//
// Two backends give the same bits: the host's numeric unit, where the compiler's
// long double is this format, and the integer implementation of soft_extended.h,
// used when the environment holds NO87 (any value) and always on hosts without the
// format. The choice is made once at start-up; each operation tests one flag, so
// the hardware path keeps its single instruction plus a well-predicted branch.
//
// Faults are detected here and in soft_extended, by explicit checks of operands and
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
#include <type_traits>

#include "runtime/extended_bits.h"
#include "runtime/run_time_error.h"
#include "runtime/soft_extended.h"

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384 && \
    !defined(QUELB_SOFTWARE_ONLY)
#define QUELB_HARDWARE_EXTENDED 1
#else
#define QUELB_HARDWARE_EXTENDED 0
#endif

namespace quelb {

#if QUELB_HARDWARE_EXTENDED
static_assert(std::numeric_limits<long double>::digits == 64,
              "the hardware path needs the x87 80-bit format as long double");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware path needs the x87 80-bit format as long double");
#endif

enum class Arithmetic { Hardware, Software };

namespace detail {
#if QUELB_HARDWARE_EXTENDED
extern bool softwareArithmetic;  // set once at start-up, read by every operation
inline bool UseHardware() {
  return !softwareArithmetic;
}
#else
constexpr bool UseHardware() {
  return false;
}
#endif
}  // namespace detail

// Whether this host has the format in hardware at all.
constexpr bool HardwareArithmeticAvailable() {
  return QUELB_HARDWARE_EXTENDED != 0;
}
inline Arithmetic ActiveArithmetic() {
  return detail::UseHardware() ? Arithmetic::Hardware : Arithmetic::Software;
}
// Chooses the backend; Hardware is ignored where the host lacks the format.
void SelectArithmetic(Arithmetic arithmetic);
// The start-up choice: software when the environment holds NO87, or on hosts without
// the format.
void SelectArithmeticFromEnvironment();

class Extended {
 public:
  constexpr Extended() = default;  // +0

  // Widening loads are exact, and give the same bits in both backends.
  static constexpr Extended FromSingle(float v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || detail::UseHardware()) return Extended(v);
#endif
    return Extended(soft::FromSingle(v));
  }
  static constexpr Extended FromDouble(double v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || detail::UseHardware()) return Extended(v);
#endif
    return Extended(soft::FromDouble(v));
  }
  static constexpr Extended FromInt64(std::int64_t v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || detail::UseHardware())
      return Extended(static_cast<long double>(v));
#endif
    return Extended(soft::FromInt64(v));
  }
  static constexpr Extended FromUint64(std::uint64_t v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || detail::UseHardware())
      return Extended(static_cast<long double>(v));
#endif
    return Extended(soft::FromUint64(v));
  }
  // A constant given by its exact bit pattern (tables of powers of ten, rounding bounds).
  static constexpr Extended FromBits(ExtendedBits bits) {
#if QUELB_HARDWARE_EXTENDED
    return Extended(std::bit_cast<long double>(Raw{bits.significand, bits.signExponent, {}}));
#else
    return Extended(bits);
#endif
  }

  constexpr ExtendedBits Bits() const {
#if QUELB_HARDWARE_EXTENDED
    const Raw raw = std::bit_cast<Raw>(value_);
    return {raw.significand, raw.signExponent};
#else
    return value_;
#endif
  }

  friend Extended operator+(Extended a, Extended b) {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]]
      return Checked(a.value_ + b.value_);
#endif
    return Extended(soft::Add(a.Bits(), b.Bits()));
  }
  friend Extended operator-(Extended a, Extended b) {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]]
      return Checked(a.value_ - b.value_);
#endif
    return Extended(soft::Subtract(a.Bits(), b.Bits()));
  }
  friend Extended operator*(Extended a, Extended b) {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]]
      return Checked(a.value_ * b.value_);
#endif
    return Extended(soft::Multiply(a.Bits(), b.Bits()));
  }
  friend Extended operator/(Extended a, Extended b) {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]] {
      if (b.value_ == 0) {
        RaiseRunTimeError(a.value_ == 0 ? Error::Overflow : Error::DivisionByZero);
      }
      return Checked(a.value_ / b.value_);
    }
#endif
    return Extended(soft::Divide(a.Bits(), b.Bits()));
  }
  // Only the sign changes, in either backend.
  constexpr Extended operator-() const {
#if QUELB_HARDWARE_EXTENDED
    return Extended(-value_);
#else
    return Extended(soft::Negate(value_));
#endif
  }

  bool IsZero() const {
#if QUELB_HARDWARE_EXTENDED
    return value_ == 0;
#else
    return soft::IsZero(value_);
#endif
  }
  bool IsNegative() const {
#if QUELB_HARDWARE_EXTENDED
    return std::signbit(value_);
#else
    return soft::IsNegative(value_);
#endif
  }

  // Stores round once, to nearest with ties to even, straight from extended (never
  // through double); an overflowing rounded magnitude raises 6, tiny values become
  // subnormals or zero.
  float ToSingle() const {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]] {
      const float stored = static_cast<float>(value_);
      if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
      return stored;
    }
#endif
    return soft::ToSingle(Bits());
  }
  double ToDouble() const {
#if QUELB_HARDWARE_EXTENDED
    if (detail::UseHardware()) [[likely]] {
      const double stored = static_cast<double>(value_);
      if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
      return stored;
    }
#endif
    return soft::ToDouble(Bits());
  }

#if QUELB_HARDWARE_EXTENDED
  // The hardware value, for tests that compare with the host's arithmetic. Only on
  // hosts with the format: program code uses the operations above.
  constexpr long double Native() const {
    return value_;
  }
#endif

 private:
#if QUELB_HARDWARE_EXTENDED
  // long double's memory image: the ten significant bytes, then padding.
  struct Raw {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t pad[(sizeof(long double) - 10) / 2];
  };
  static_assert(sizeof(Raw) == sizeof(long double));

  constexpr explicit Extended(long double v) : value_(v) {}
  constexpr explicit Extended(ExtendedBits bits) : Extended(FromBits(bits)) {}
  static Extended Checked(long double result) {
    // Finite operands only ever exist, so a non-finite result is an overflow
    // (an infinity) or could only be an invalid operation; both are error 6.
    if (!std::isfinite(result)) RaiseRunTimeError(Error::Overflow);
    return Extended(result);
  }

  long double value_ = 0;
#else
  constexpr explicit Extended(ExtendedBits bits) : value_(bits) {}

  ExtendedBits value_{};
#endif
};

enum class Order { Less, Equal, Greater };

// Exact comparison; +0 equals -0.
inline Order CompareReals(Extended a, Extended b) {
#if QUELB_HARDWARE_EXTENDED
  if (detail::UseHardware()) [[likely]] {
    if (a.Native() < b.Native()) return Order::Less;
    if (a.Native() == b.Native()) return Order::Equal;
    return Order::Greater;
  }
#endif
  const int order = soft::Compare(a.Bits(), b.Bits());
  return order < 0 ? Order::Less : order == 0 ? Order::Equal : Order::Greater;
}

// The exact extended value of a 16-bit integer.
inline Extended IntegerToReal(std::int16_t v) {
  return Extended::FromInt64(v);
}

// Rounds to the nearest integer, ties to even, then checks the 16-bit range; a rounded
// value outside -32768..32767 is an invalid operation, error 6 "Overflow".
std::int16_t RoundToInteger(Extended x);

}  // namespace quelb
