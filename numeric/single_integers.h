// Whole numbers held in single-precision variables (character positions, channel
// numbers), handed to services that take a 16-bit integer.
//
// Where a single holds an integer below 2^24 in magnitude, it and the sum or
// difference of two such singles (below 2^25) are exact in single, double and
// extended precision alike: the addition cannot round or fault in either backend, and
// RoundToInteger of an integer leaves it as it is, so all that is left is its 16-bit
// range check, with the same error 6. These functions take that case in integers and
// hand every other value (fractions, larger magnitudes, infinities, NaN patterns) to
// Real, so each gives exactly what the Real expression in its comment gives.
#pragma once

#include <cstdint>

#include "numeric/bit_cast.h"
#include "numeric/extended.h"
#include "errors/run_time_error.h"

namespace quelb {
namespace single_integer {

// The integer that v holds, when it holds one of magnitude below 2^24; -0 holds 0.
struct Held {
  bool whole;
  std::int32_t value;
};
constexpr Held Decode(float v) {
  const std::uint32_t raw = BitCast<std::uint32_t>(v);
  if ((raw & 0x7FFFFFFFu) == 0) return {true, 0};
  const int field = static_cast<int>((raw >> 23) & 0xFF);
  // 1 <= |v| < 2^24: the biased exponent field is 127 to 150; below, a nonzero v has
  // a fraction, above it is 2^24 or more (or not finite).
  if (field < 127 || field > 150) return {false, 0};
  const int fractionBits = 150 - field;
  const std::uint32_t significand = (raw & 0x007FFFFFu) | 0x00800000u;
  if ((significand & ((1u << fractionBits) - 1)) != 0) return {false, 0};
  const auto magnitude = static_cast<std::int32_t>(significand >> fractionBits);
  return {true, (raw >> 31) != 0 ? -magnitude : magnitude};
}

// The 16-bit range check of RoundToInteger on an integer.
inline std::int16_t InRange(std::int32_t v) {
  if (v < -32768 || v > 32767) RaiseRunTimeError(Error::Overflow);
  return static_cast<std::int16_t>(v);
}

}  // namespace single_integer

// IntegerToReal<Real>(v).ToSingle(): every 16-bit integer is exact in single
// precision, so the store neither rounds nor faults.
inline float IntegerToSingle(std::int16_t v) {
  return static_cast<float>(v);
}

// RoundToInteger(Real::FromSingle(a)).
template <typename Real>
std::int16_t RoundSingleToInteger(float a) {
  const single_integer::Held x = single_integer::Decode(a);
  if (x.whole) return single_integer::InRange(x.value);
  return RoundToInteger(Real::FromSingle(a));
}

// RoundToInteger(Real::FromSingle(a) + Real::FromSingle(b)).
template <typename Real>
std::int16_t RoundSumOfSinglesToInteger(float a, float b) {
  const single_integer::Held x = single_integer::Decode(a), y = single_integer::Decode(b);
  if (x.whole && y.whole) return single_integer::InRange(x.value + y.value);
  return RoundToInteger(Real::FromSingle(a) + Real::FromSingle(b));
}

// RoundToInteger(Real::FromSingle(a) - Real::FromSingle(b)).
template <typename Real>
std::int16_t RoundDifferenceOfSinglesToInteger(float a, float b) {
  const single_integer::Held x = single_integer::Decode(a), y = single_integer::Decode(b);
  if (x.whole && y.whole) return single_integer::InRange(x.value - y.value);
  return RoundToInteger(Real::FromSingle(a) - Real::FromSingle(b));
}

}  // namespace quelb
