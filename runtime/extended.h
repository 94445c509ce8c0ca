// The numeric environment: every real computation of the program goes through
// Extended, the x87 80-bit extended format (sign, 15-bit exponent biased by 16383,
// 64-bit significand with an explicit integer bit), each operation rounded once to
// the 64-bit significand, to nearest with ties to even.
//
// Two backends give the same bits: the host's numeric unit, where the compiler's
// long double is this format, and the integer implementation of soft_extended.h,
// used when the environment holds NO87 (any value) and always on hosts without the
// format. The choice is made once at start-up.
//
// Extended follows that choice at every operation (one test of a flag). Numeric code
// on a hot path is instead written once for a value type bound to one backend,
// HardwareExtended or SoftwareExtended, and WithActiveArithmetic picks the instance
// once per call: the hardware instance then compiles to the bare instructions, its
// values kept in registers.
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
extern bool softwareArithmetic;  // set once at start-up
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

// Which backend a value type computes in: a fixed one, or the active one, looked up
// at each operation.
enum class Binding { Hardware, Software, Active };

template <Binding binding>
class BasicExtended;
using Extended = BasicExtended<Binding::Active>;
using SoftwareExtended = BasicExtended<Binding::Software>;
#if QUELB_HARDWARE_EXTENDED
using HardwareExtended = BasicExtended<Binding::Hardware>;
#endif

template <Binding binding>
class BasicExtended {
#if !QUELB_HARDWARE_EXTENDED
  static_assert(binding != Binding::Hardware, "this host has no hardware extended format");
#endif

 public:
  constexpr BasicExtended() = default;  // +0

  // The same value bound to another backend (the representation is shared).
  template <Binding other>
  constexpr explicit BasicExtended(BasicExtended<other> x) : value_(x.value_) {}

  // Whether this value's operations run on the numeric unit.
  static bool OnHardware() {
#if QUELB_HARDWARE_EXTENDED
    if constexpr (binding == Binding::Active) return detail::UseHardware();
    return binding == Binding::Hardware;
#else
    return false;
#endif
  }

  // Widening loads are exact, and give the same bits in both backends.
  static constexpr BasicExtended FromSingle(float v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || OnHardware()) return BasicExtended(v);
#endif
    return FromBits(soft::FromSingle(v));
  }
  static constexpr BasicExtended FromDouble(double v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || OnHardware()) return BasicExtended(v);
#endif
    return FromBits(soft::FromDouble(v));
  }
  static constexpr BasicExtended FromInt64(std::int64_t v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || OnHardware())
      return BasicExtended(static_cast<long double>(v));
#endif
    return FromBits(soft::FromInt64(v));
  }
  static constexpr BasicExtended FromUint64(std::uint64_t v) {
#if QUELB_HARDWARE_EXTENDED
    if (std::is_constant_evaluated() || OnHardware())
      return BasicExtended(static_cast<long double>(v));
#endif
    return FromBits(soft::FromUint64(v));
  }
  // A constant given by its exact bit pattern (tables of powers of ten, rounding bounds).
  static constexpr BasicExtended FromBits(ExtendedBits bits) {
#if QUELB_HARDWARE_EXTENDED
    return BasicExtended(std::bit_cast<long double>(Raw{bits.significand, bits.signExponent, {}}));
#else
    return BasicExtended(bits);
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

  friend BasicExtended operator+(BasicExtended a, BasicExtended b) {
#if QUELB_HARDWARE_EXTENDED
    if (OnHardware()) [[likely]]
      return Checked(a.value_ + b.value_);
#endif
    return FromBits(soft::Add(a.Bits(), b.Bits()));
  }
  friend BasicExtended operator-(BasicExtended a, BasicExtended b) {
#if QUELB_HARDWARE_EXTENDED
    if (OnHardware()) [[likely]]
      return Checked(a.value_ - b.value_);
#endif
    return FromBits(soft::Subtract(a.Bits(), b.Bits()));
  }
  friend BasicExtended operator*(BasicExtended a, BasicExtended b) {
#if QUELB_HARDWARE_EXTENDED
    if (OnHardware()) [[likely]]
      return Checked(a.value_ * b.value_);
#endif
    return FromBits(soft::Multiply(a.Bits(), b.Bits()));
  }
  friend BasicExtended operator/(BasicExtended a, BasicExtended b) {
#if QUELB_HARDWARE_EXTENDED
    if (OnHardware()) [[likely]] {
      if (b.value_ == 0) {
        RaiseRunTimeError(a.value_ == 0 ? Error::Overflow : Error::DivisionByZero);
      }
      return Checked(a.value_ / b.value_);
    }
#endif
    return FromBits(soft::Divide(a.Bits(), b.Bits()));
  }
  // Only the sign changes, in either backend.
  constexpr BasicExtended operator-() const {
#if QUELB_HARDWARE_EXTENDED
    return BasicExtended(-value_);
#else
    return BasicExtended(soft::Negate(value_));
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
    if (OnHardware()) [[likely]] {
      const float stored = static_cast<float>(value_);
      if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
      return stored;
    }
#endif
    return soft::ToSingle(Bits());
  }
  double ToDouble() const {
#if QUELB_HARDWARE_EXTENDED
    if (OnHardware()) [[likely]] {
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
  template <Binding>
  friend class BasicExtended;

#if QUELB_HARDWARE_EXTENDED
  // long double's memory image: the ten significant bytes, then padding.
  struct Raw {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t pad[(sizeof(long double) - 10) / 2];
  };
  static_assert(sizeof(Raw) == sizeof(long double));

  constexpr explicit BasicExtended(long double v) : value_(v) {}
  static BasicExtended Checked(long double result) {
    // Finite operands only ever exist, so a non-finite result is an overflow
    // (an infinity) or could only be an invalid operation; both are error 6.
    if (!std::isfinite(result)) RaiseRunTimeError(Error::Overflow);
    return BasicExtended(result);
  }

  long double value_ = 0;
#else
  constexpr explicit BasicExtended(ExtendedBits bits) : value_(bits) {}

  ExtendedBits value_{};
#endif
};

namespace detail {
// One backend's instance as a function of its own: inlined next to the other, the
// hardware instance's values would be spilled to memory around the software calls.
template <typename Real, typename Body>
[[gnu::noinline]] decltype(auto) RunIn(Body& body) {
  return body.template operator()<Real>();
}
}  // namespace detail

// Runs body.template operator()<Real>() with Real the value type of the active
// backend: numeric code written once for both decides once per call.
template <typename Body>
decltype(auto) WithActiveArithmetic(Body&& body) {
#if QUELB_HARDWARE_EXTENDED
  if (detail::UseHardware()) return detail::RunIn<HardwareExtended>(body);
#endif
  return detail::RunIn<SoftwareExtended>(body);
}

enum class Order { Less, Equal, Greater };

// Exact comparison; +0 equals -0.
template <Binding binding>
Order CompareReals(BasicExtended<binding> a, BasicExtended<binding> b) {
#if QUELB_HARDWARE_EXTENDED
  if (a.OnHardware()) [[likely]] {
    if (a.Native() < b.Native()) return Order::Less;
    if (a.Native() == b.Native()) return Order::Equal;
    return Order::Greater;
  }
#endif
  const int order = soft::Compare(a.Bits(), b.Bits());
  return order < 0 ? Order::Less : order == 0 ? Order::Equal : Order::Greater;
}

// The exact extended value of a 16-bit integer.
template <typename Real = Extended>
Real IntegerToReal(std::int16_t v) {
  return Real::FromInt64(v);
}

// Rounds to the nearest integer, ties to even, then checks the 16-bit range; a rounded
// value outside -32768..32767 is an invalid operation, error 6 "Overflow".
template <Binding binding>
std::int16_t RoundToInteger(BasicExtended<binding> x) {
#if QUELB_HARDWARE_EXTENDED
  if (x.OnHardware()) [[likely]] {
    // Beyond 2^16 in magnitude (or not a number) nothing can round into range.
    const long double v = x.Native();
    if (!(v > -65536.0L && v < 65536.0L)) RaiseRunTimeError(Error::Overflow);
    // Adding 2^63 leaves no fraction bits in the 64-bit significand, so the sum is
    // rounded to an integer, to nearest with ties to even (the one rounding mode the
    // program runs in); taking 2^63 off again is exact. Without a library call that
    // would save and restore the numeric environment.
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    const long double rounded = v >= 0 ? (v + kTwoTo63) - kTwoTo63 : (v - kTwoTo63) + kTwoTo63;
    if (!(rounded >= -32768.0L && rounded <= 32767.0L)) RaiseRunTimeError(Error::Overflow);
    // Through double (exact for these integers): converting long double to an integer
    // directly switches the numeric unit's rounding mode twice, at tens of cycles.
    return static_cast<std::int16_t>(static_cast<double>(rounded));
  }
#endif
  return soft::RoundToInteger(x.Bits());
}

}  // namespace quelb
