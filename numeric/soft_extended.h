// The extended format computed with integers only: the same results, bit for bit, as
// the x87 numeric unit under the program's control setting (64-bit significand,
// rounding to nearest with ties to even, underflow and inexact masked, invalid
// operation, zero divide and overflow reported).
//
// A value is the ten bytes of ExtendedBits. Operands may be normal, zero, subnormal
// (exponent field 0, integer bit clear) or pseudo-subnormal (exponent field 0, integer
// bit set, worth the same as exponent field 1). Infinities, NaNs and unnormals
// (exponent field non-zero, integer bit clear) never arise in the program; as operands
// they are invalid operations, error 6 "Overflow", like every fault listed in extended.h.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/bit_cast.h"
#include "numeric/extended_bits.h"

namespace quelb::soft {

inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr int kExponentBias = 16383;
inline constexpr int kMaxExponentField = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;

// Widens a binary interchange value (sign, exponentBits exponent, fractionBits
// fraction) exactly; subnormals become normal extended values.
template <int exponentBits, int fractionBits>
constexpr ExtendedBits Widen(std::uint64_t raw) {
  constexpr int bias = (1 << (exponentBits - 1)) - 1;
  constexpr int maxField = (1 << exponentBits) - 1;
  const std::uint16_t sign = (raw >> (exponentBits + fractionBits)) != 0 ? kSignBit : 0;
  const int field = static_cast<int>((raw >> fractionBits) & maxField);
  const std::uint64_t fraction = raw & ((std::uint64_t{1} << fractionBits) - 1);
  if (field == maxField) {
    // Not reachable from the program's values; kept as the matching extended pattern.
    const std::uint64_t payload = fraction << (63 - fractionBits);
    return {kIntegerBit | payload | (fraction != 0 ? kIntegerBit >> 1 : 0),
            static_cast<std::uint16_t>(sign | kMaxExponentField)};
  }
  if (field == 0) {
    if (fraction == 0) return {0, sign};
    // value = fraction * 2^(1 - bias - fractionBits): normalise the top bit to bit 63.
    const int shift = std::countl_zero(fraction);
    const int exponent = 1 - bias - fractionBits + 63 - shift + kExponentBias;
    return {fraction << shift, static_cast<std::uint16_t>(sign | exponent)};
  }
  const std::uint64_t significand = kIntegerBit | (fraction << (63 - fractionBits));
  return {significand, static_cast<std::uint16_t>(sign | (field - bias + kExponentBias))};
}

constexpr ExtendedBits FromSingle(float v) {
  return Widen<8, 23>(BitCast<std::uint32_t>(v));
}
constexpr ExtendedBits FromDouble(double v) {
  return Widen<11, 52>(BitCast<std::uint64_t>(v));
}

// Every 64-bit integer fits the 64-bit significand exactly.
constexpr ExtendedBits FromMagnitude(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return {0, 0};
  const int shift = std::countl_zero(magnitude);
  const int exponent = kExponentBias + 63 - shift;
  return {magnitude << shift, static_cast<std::uint16_t>((negative ? kSignBit : 0) | exponent)};
}
constexpr ExtendedBits FromUint64(std::uint64_t v) {
  return FromMagnitude(false, v);
}
constexpr ExtendedBits FromInt64(std::int64_t v) {
  const std::uint64_t magnitude =
      v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
  return FromMagnitude(v < 0, magnitude);
}

constexpr ExtendedBits Negate(ExtendedBits x) {
  return {x.significand, static_cast<std::uint16_t>(x.signExponent ^ kSignBit)};
}
constexpr bool IsNegative(ExtendedBits x) {
  return (x.signExponent & kSignBit) != 0;
}
constexpr bool IsZero(ExtendedBits x) {
  return (x.signExponent & kMaxExponentField) == 0 && x.significand == 0;
}

// The operations on every operand the format has, with every fault check. The inline
// operations below take their common case straight and come here for the rest.
namespace general {
ExtendedBits Add(ExtendedBits a, ExtendedBits b);
ExtendedBits Multiply(ExtendedBits a, ExtendedBits b);
ExtendedBits Divide(ExtendedBits a, ExtendedBits b);
int Compare(ExtendedBits a, ExtendedBits b);
}  // namespace general

// The order of two singles as Compare orders their widened values (-1, 0, +1), from
// their bit patterns: between finite singles (subnormals and both zeros included) sign
// and magnitude order as the values do, +0 equal to -0. An infinity or NaN pattern,
// which the program never stores, goes through Compare with its faults.
int CompareSingles(float a, float b);

// Subtract(FromSingle(a), FromSingle(b)), the same bits, with the faults of an infinity
// or NaN pattern. Both singles are integers times powers of two; where those lie
// within 40 binary places of each other (or one is zero) the exact difference has at
// most 64 bits, is the rounded one too, and is taken as an integer.
ExtendedBits DifferenceOfSingles(float a, float b);

// Stores, rounded once; overflow of the rounded magnitude is error 6.
float ToSingle(ExtendedBits x);
double ToDouble(ExtendedBits x);


// Nearest integer, ties to even; outside -32768..32767 is error 6.
std::int16_t RoundToInteger(ExtendedBits x);

}  // namespace quelb::soft

// Add, Subtract, Multiply, Divide (each result rounded once to the 64-bit significand)
// and Compare (-1, 0 or +1 as a is below, equal to or above b; +0 equals -0).
#include "numeric/soft_extended_fast.h"

namespace quelb::soft {

namespace single_order {

// The order of two finite singles' values from their bit patterns (-1, 0, +1): sign and
// magnitude order as the values do, with the magnitude bits negated for a set sign bit,
// so that both zeros become 0.
constexpr int Of(std::uint32_t ra, std::uint32_t rb) {
  const auto key = [](std::uint32_t raw) {
    const std::int32_t magnitude = static_cast<std::int32_t>(raw & 0x7FFFFFFF);
    const std::int32_t sign = -static_cast<std::int32_t>(raw >> 31);  // 0 or all ones
    return (magnitude ^ sign) - sign;
  };
  const std::int32_t ka = key(ra), kb = key(rb);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace single_order

inline int CompareSingles(float a, float b) {
  const std::uint32_t ra = BitCast<std::uint32_t>(a), rb = BitCast<std::uint32_t>(b);
  constexpr std::uint32_t kExponentMask = 0x7F800000;
  if (((ra & kExponentMask) == kExponentMask) | ((rb & kExponentMask) == kExponentMask)) {
    return Compare(FromSingle(a), FromSingle(b));
  }
  return single_order::Of(ra, rb);
}

namespace single_difference {

// An exact difference: magnitude x 2^low, the magnitude below 2^64 (0 for a zero
// difference, whatever its sign).
struct Exact {
  bool negative;
  std::uint64_t magnitude;
  int low;
};

// The difference of two singles as an integer, where it fits: false when either is an
// infinity or NaN pattern, or when they lie more than 39 binary places apart (2^24 x
// 2^39 stays below 2^63, a sum of two below 2^64). A finite single is its magnitude
// (below 2^24) times 2^exponent; a zero is taken at the other operand's place, so the
// difference is then that operand, or its negation.
constexpr bool ExactDifference(std::uint32_t ra, std::uint32_t rb, Exact& d) {
  constexpr int kWidestGap = 39;
  const int fa = static_cast<int>((ra >> 23) & 0xFF), fb = static_cast<int>((rb >> 23) & 0xFF);
  if ((fa == 0xFF) | (fb == 0xFF)) return false;
  const std::uint64_t ma = (ra & 0x7FFFFF) | (fa != 0 ? 0x800000u : 0u);
  const std::uint64_t mb = (rb & 0x7FFFFF) | (fb != 0 ? 0x800000u : 0u);
  const int ea0 = (fa != 0 ? fa : 1) - 150, eb0 = (fb != 0 ? fb : 1) - 150;
  const int ea = ma != 0 ? ea0 : eb0, eb = mb != 0 ? eb0 : ea0;
  const int low = ea < eb ? ea : eb;
  if ((ea < eb ? eb : ea) - low > kWidestGap) return false;
  const std::uint64_t x = ma << (ea - low), y = mb << (eb - low);
  const bool aNegative = (ra >> 31) != 0;
  if (aNegative != ((rb >> 31) != 0)) {
    d = {aNegative, x + y, low};
  } else {
    d = {(x > y) == aNegative, x > y ? x - y : y - x, low};
  }
  return true;
}

}  // namespace single_difference

[[gnu::always_inline]] inline ExtendedBits DifferenceOfSingles(float a, float b) {
  const std::uint32_t ra = BitCast<std::uint32_t>(a), rb = BitCast<std::uint32_t>(b);
  single_difference::Exact d{};
  if (!single_difference::ExactDifference(ra, rb, d)) return Subtract(FromSingle(a), FromSingle(b));
  if (d.magnitude == 0) {
    // x - x is +0, and so is the difference of two zeros but -0 - +0.
    return {0, static_cast<std::uint16_t>(ra == 0x80000000u && rb == 0 ? kSignBit : 0)};
  }
  const int shift = std::countl_zero(d.magnitude);
  const int field = kExponentBias + 63 - shift + d.low;
  return {d.magnitude << shift, static_cast<std::uint16_t>((d.negative ? kSignBit : 0) | field)};
}

}  // namespace quelb::soft

// The order against zero of a sum of two products, of differences of singles among them.
#include "numeric/soft_extended_signs.h"
