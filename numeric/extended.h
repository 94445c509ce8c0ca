// The numeric environment: every real computation of the program goes through the
// x87 80-bit extended format (sign, 15-bit exponent biased by 16383, 64-bit
// significand with an explicit integer bit), each operation rounded once to the
// 64-bit significand, to nearest with ties to even.
//
// Two backends give the same bits, behind one interface (a representation `Value` and
// static operations on it): HardwareBackend, the host's numeric unit, where the
// compiler's long double is this format, and SoftwareBackend, the integer
// implementation of soft_extended.h, used when the environment holds NO87 (any value)
// and always on hosts without the format. BasicExtended<Backend> is the one value type
// over either. The choice is made once at start-up, and numeric code is written once
// for a value type Real and entered through WithActiveArithmetic, which picks the
// instance once per call: the hardware instance then compiles to the bare
// instructions, its values kept in registers.
//
// Faults are detected by explicit checks of operands and results in each backend
// (never by traps or by reading the status flags, which the compiler may reorder
// around the test). No infinity or NaN is ever returned: the operation that would
// make one raises its run-time error first.
//   0 / 0                        -> 6 "Overflow" (invalid operation)
//   x / 0, x != 0                -> 11 "Division by zero"
//   result beyond extended range -> 6 "Overflow"
//   store beyond single/double   -> 6 "Overflow" (decided on the rounded magnitude)
//   underflow, inexact           -> silent (gradual underflow)
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/bit_cast.h"
#include "numeric/extended_bits.h"
#include "errors/run_time_error.h"
#include "numeric/soft_extended.h"

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384 && \
    !defined(QUELB_SOFTWARE_ONLY)
#define QUELB_HARDWARE_EXTENDED 1
#else
#define QUELB_HARDWARE_EXTENDED 0
#endif

namespace quelb {

enum class Arithmetic { Hardware, Software };
enum class Order { Less, Equal, Greater };

// Whether this host has the format in hardware at all.
constexpr bool HardwareArithmeticAvailable() {
  return QUELB_HARDWARE_EXTENDED != 0;
}
// The backend in use on this thread: its job's own choice, when a job made one, else
// the process-wide choice.
Arithmetic ActiveArithmetic();
// Chooses the process-wide backend; Hardware is ignored where the host lacks the format.
void SelectArithmetic(Arithmetic arithmetic);
// The start-up choice: software when the environment holds NO87, or on hosts without
// the format.
void SelectArithmeticFromEnvironment();
// What that start-up choice would be now, chosen nowhere.
Arithmetic ArithmeticFromEnvironment();
// A job's own backend on this thread, over the process-wide choice (Hardware ignored
// where the host lacks the format), so that jobs on two threads can compute in two
// arithmetics at once; and back to the process-wide choice. The job's entry installs
// it together with the numeric unit's state (numeric/numeric_environment.h).
void SelectThreadArithmetic(Arithmetic arithmetic);
void ClearThreadArithmetic();

// The integer implementation: the same results on every host.
struct SoftwareBackend {
  using Value = ExtendedBits;
  static constexpr bool kOnHardware = false;

  static constexpr Value FromSingle(float v) { return soft::FromSingle(v); }
  static constexpr Value FromDouble(double v) { return soft::FromDouble(v); }
  static constexpr Value FromInt64(std::int64_t v) { return soft::FromInt64(v); }
  static constexpr Value FromUint64(std::uint64_t v) { return soft::FromUint64(v); }
  static constexpr Value FromBits(ExtendedBits bits) { return bits; }
  static constexpr ExtendedBits Bits(Value x) { return x; }

  static Value Add(Value a, Value b) { return soft::Add(a, b); }
  static Value Subtract(Value a, Value b) { return soft::Subtract(a, b); }
  static Value Multiply(Value a, Value b) { return soft::Multiply(a, b); }
  static Value Divide(Value a, Value b) { return soft::Divide(a, b); }
  static constexpr Value Negate(Value x) { return soft::Negate(x); }
  static constexpr bool IsZero(Value x) { return soft::IsZero(x); }
  static constexpr bool IsNegative(Value x) { return soft::IsNegative(x); }

  static float ToSingle(Value x) { return soft::ToSingle(x); }
  static double ToDouble(Value x) { return soft::ToDouble(x); }
  static Order Compare(Value a, Value b) { return AsOrder(soft::Compare(a, b)); }
  static Order CompareSingles(float a, float b) { return AsOrder(soft::CompareSingles(a, b)); }
  static Value DifferenceOfSingles(float a, float b) { return soft::DifferenceOfSingles(a, b); }
  static Order SignOfSumOfScaledDifferences(Value a, float b1, float b2, Value c, float d1,
                                            float d2) {
    return AsOrder(soft::SignOfSumOfScaledDifferences(a, b1, b2, c, d1, d2));
  }
  static std::int16_t RoundToInteger(Value x) { return soft::RoundToInteger(x); }

 private:
  static constexpr Order AsOrder(int order) {
    return order < 0 ? Order::Less : order == 0 ? Order::Equal : Order::Greater;
  }
};

// An extended value computed in Backend: every operation rounds once and raises the
// run-time error of its fault.
template <typename Backend>
class BasicExtended {
 public:
  using Value = typename Backend::Value;

  constexpr BasicExtended() = default;  // +0

  // Whether this value's operations run on the numeric unit.
  static constexpr bool OnHardware() { return Backend::kOnHardware; }

  // Widening loads are exact, and give the same bits in both backends.
  static constexpr BasicExtended FromSingle(float v) {
    return BasicExtended(Backend::FromSingle(v));
  }
  static constexpr BasicExtended FromDouble(double v) {
    return BasicExtended(Backend::FromDouble(v));
  }
  static constexpr BasicExtended FromInt64(std::int64_t v) {
    return BasicExtended(Backend::FromInt64(v));
  }
  static constexpr BasicExtended FromUint64(std::uint64_t v) {
    return BasicExtended(Backend::FromUint64(v));
  }
  // A constant given by its exact bit pattern (tables of powers of ten, rounding bounds).
  static constexpr BasicExtended FromBits(ExtendedBits bits) {
    return BasicExtended(Backend::FromBits(bits));
  }
  constexpr ExtendedBits Bits() const { return Backend::Bits(value_); }

  friend BasicExtended operator+(BasicExtended a, BasicExtended b) {
    return BasicExtended(Backend::Add(a.value_, b.value_));
  }
  friend BasicExtended operator-(BasicExtended a, BasicExtended b) {
    return BasicExtended(Backend::Subtract(a.value_, b.value_));
  }
  friend BasicExtended operator*(BasicExtended a, BasicExtended b) {
    return BasicExtended(Backend::Multiply(a.value_, b.value_));
  }
  friend BasicExtended operator/(BasicExtended a, BasicExtended b) {
    return BasicExtended(Backend::Divide(a.value_, b.value_));
  }
  // Only the sign changes.
  constexpr BasicExtended operator-() const { return BasicExtended(Backend::Negate(value_)); }

  bool IsZero() const { return Backend::IsZero(value_); }
  bool IsNegative() const { return Backend::IsNegative(value_); }

  // Stores into single or double precision: rounded once; overflow raises 6.
  float ToSingle() const { return Backend::ToSingle(value_); }
  double ToDouble() const { return Backend::ToDouble(value_); }

  // CompareReals of the two singles' widened values, which the backend may order
  // without widening them.
  static Order CompareSingles(float a, float b) { return Backend::CompareSingles(a, b); }
  // FromSingle(a) - FromSingle(b), which the backend may take without widening them.
  static BasicExtended DifferenceOfSingles(float a, float b) {
    return BasicExtended(Backend::DifferenceOfSingles(a, b));
  }

  // The backend's own representation (long double on the numeric unit), for tests
  // that compare with the host's arithmetic.
  constexpr Value Native() const { return value_; }

 private:
  constexpr explicit BasicExtended(Value v) : value_(v) {}

  Value value_{};
};

using SoftwareExtended = BasicExtended<SoftwareBackend>;

#if QUELB_HARDWARE_EXTENDED
static_assert(std::numeric_limits<long double>::digits == 64,
              "the hardware path needs the x87 80-bit format as long double");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware path needs the x87 80-bit format as long double");

// The host's numeric unit, through long double under the start-up control setting.
struct HardwareBackend {
  using Value = long double;
  static constexpr bool kOnHardware = true;

  // Widening loads are exact.
  static constexpr Value FromSingle(float v) { return v; }
  static constexpr Value FromDouble(double v) { return v; }
  static constexpr Value FromInt64(std::int64_t v) { return static_cast<Value>(v); }
  static constexpr Value FromUint64(std::uint64_t v) { return static_cast<Value>(v); }
  static constexpr Value FromBits(ExtendedBits bits) {
    return BitCast<long double>(Raw{bits.significand, bits.signExponent, {}});
  }
  static constexpr ExtendedBits Bits(Value x) {
    const Raw raw = BitCast<Raw>(x);
    return {raw.significand, raw.signExponent};
  }

  static Value Add(Value a, Value b) { return Checked(a + b); }
  static Value Subtract(Value a, Value b) { return Checked(a - b); }
  static Value Multiply(Value a, Value b) { return Checked(a * b); }
  static Value Divide(Value a, Value b) {
    if (b == 0) RaiseRunTimeError(a == 0 ? Error::Overflow : Error::DivisionByZero);
    return Checked(a / b);
  }
  static constexpr Value Negate(Value x) { return -x; }
  static constexpr bool IsZero(Value x) { return x == 0; }
  static bool IsNegative(Value x) { return std::signbit(x); }

  // Stores round once, to nearest with ties to even, straight from extended (never
  // through double); an overflowing rounded magnitude raises 6, tiny values become
  // subnormals or zero.
  static float ToSingle(Value x) {
    const float stored = static_cast<float>(x);
    if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
    return stored;
  }
  static double ToDouble(Value x) {
    const double stored = static_cast<double>(x);
    if (std::isinf(stored)) RaiseRunTimeError(Error::Overflow);
    return stored;
  }
  static Order Compare(Value a, Value b) {
    if (a < b) return Order::Less;
    if (a == b) return Order::Equal;
    return Order::Greater;
  }
  // Compared as singles: the order of their exact widenings, NaN included (unordered,
  // so Greater), without loading them onto the numeric unit.
  static Order CompareSingles(float a, float b) {
    if (a < b) return Order::Less;
    if (a == b) return Order::Equal;
    return Order::Greater;
  }
  static Value DifferenceOfSingles(float a, float b) { return Subtract(a, b); }
  static Order SignOfSumOfScaledDifferences(Value a, float b1, float b2, Value c, float d1,
                                            float d2) {
    const Value p = Multiply(a, DifferenceOfSingles(b1, b2));
    const Value q = Multiply(c, DifferenceOfSingles(d1, d2));
    return Compare(Add(p, q), 0);
  }
  static std::int16_t RoundToInteger(Value x) {
    // Beyond 2^16 in magnitude (or not a number) nothing can round into range.
    if (!(x > -65536.0L && x < 65536.0L)) RaiseRunTimeError(Error::Overflow);
    // Adding 2^63 leaves no fraction bits in the 64-bit significand, so the sum is
    // rounded to an integer, to nearest with ties to even (the one rounding mode the
    // program runs in); taking 2^63 off again is exact. Without a library call that
    // would save and restore the numeric environment.
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    const long double rounded = x >= 0 ? (x + kTwoTo63) - kTwoTo63 : (x - kTwoTo63) + kTwoTo63;
    if (!(rounded >= -32768.0L && rounded <= 32767.0L)) RaiseRunTimeError(Error::Overflow);
    // Through double (exact for these integers): converting long double to an integer
    // directly switches the numeric unit's rounding mode twice, at tens of cycles.
    return static_cast<std::int16_t>(static_cast<double>(rounded));
  }

 private:
  // long double's memory image: the ten significant bytes, then padding.
  struct Raw {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t pad[(sizeof(long double) - 10) / 2];
  };
  static_assert(sizeof(Raw) == sizeof(long double));

  static Value Checked(Value result) {
    // Finite operands only ever exist, so a non-finite result is an overflow
    // (an infinity) or could only be an invalid operation; both are error 6.
    if (!std::isfinite(result)) RaiseRunTimeError(Error::Overflow);
    return result;
  }
};

using HardwareExtended = BasicExtended<HardwareBackend>;
#endif

// Exact comparison; +0 equals -0.
template <typename Backend>
Order CompareReals(BasicExtended<Backend> a, BasicExtended<Backend> b) {
  return Backend::Compare(a.Native(), b.Native());
}

// CompareReals(a * (b1 - b2) + c * (d1 - d2), +0), each difference taken as
// DifferenceOfSingles: the operations in this order, each rounded once and raising its
// fault. The backend may order the sum without forming it.
template <typename Backend>
Order SignOfSumOfScaledDifferences(BasicExtended<Backend> a, float b1, float b2,
                                   BasicExtended<Backend> c, float d1, float d2) {
  return Backend::SignOfSumOfScaledDifferences(a.Native(), b1, b2, c.Native(), d1, d2);
}

// The exact extended value of a 16-bit integer.
template <typename Real>
Real IntegerToReal(std::int16_t v) {
  return Real::FromInt64(v);
}

// Rounds to the nearest integer, ties to even, then checks the 16-bit range; a rounded
// value outside -32768..32767 is an invalid operation, error 6 "Overflow".
template <typename Backend>
std::int16_t RoundToInteger(BasicExtended<Backend> x) {
  return Backend::RoundToInteger(x.Native());
}

namespace detail {
// The process-wide choice: set before main and at start-up; always true without the
// format.
extern bool softwareArithmetic;
// This thread's job's choice: -1 for none (the process-wide choice holds), else 1
// for software and 0 for hardware. Constant-initialised, so reading it is a plain
// thread-local load.
inline thread_local constinit signed char threadSoftwareArithmetic = -1;

inline bool SoftwareArithmeticInForce() {
  const signed char thread = threadSoftwareArithmetic;
  return thread < 0 ? softwareArithmetic : thread != 0;
}

// One backend's instance as a function of its own: inlined next to the other, the
// hardware instance's values would be spilled to memory around the software calls.
template <typename Real, typename Body>
[[gnu::noinline]] decltype(auto) RunIn(Body& body) {
  return body.template operator()<Real>();
}
}  // namespace detail

// Runs body.template operator()<Real>() with Real the value type of the active
// backend: the one place where the arithmetic is picked, once per call of the body.
template <typename Body>
decltype(auto) WithActiveArithmetic(Body&& body) {
#if QUELB_HARDWARE_EXTENDED
  if (!detail::SoftwareArithmeticInForce()) return detail::RunIn<HardwareExtended>(body);
#endif
  return detail::RunIn<SoftwareExtended>(body);
}

}  // namespace quelb
