// The extended format's positive values and its rounded multiplication on plain
// integers, for the tests' independent models of the number conversions: a 64 x 64
// bit product formed exactly in 128 bits and rounded by hand.
#pragma once

#include <bit>
#include <cstdint>

namespace quelb::testing {

__extension__ typedef unsigned __int128 u128;

// value = significand * 2^power, significand normalised (bit 63 set).
struct ExtendedModel {
  std::uint64_t significand = 0;
  int power = 0;
};

// Rounds wide * 2^power (wide != 0) to a 64-bit significand, to nearest with ties to
// even; sticky says that non-zero bits below wide were already cut off. inexact, when
// given, is set when the result differs from the value.
inline ExtendedModel RoundWide(u128 wide, int power, bool sticky = false, bool* inexact = nullptr) {
  const auto high = static_cast<std::uint64_t>(wide >> 64);
  const int top = 127 - (high != 0 ? std::countl_zero(high)
                                   : 64 + std::countl_zero(static_cast<std::uint64_t>(wide)));
  if (inexact != nullptr && sticky) *inexact = true;
  if (top <= 63) return {static_cast<std::uint64_t>(wide) << (63 - top), power - (63 - top)};
  const int cut = top - 63;
  u128 kept = wide >> cut;
  const u128 rest = wide & ((u128(1) << cut) - 1);
  const u128 half = u128(1) << (cut - 1);
  if (inexact != nullptr && rest != 0) *inexact = true;
  if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
  power += cut;
  if (kept >> 64) {
    kept >>= 1;
    ++power;
  }
  return {static_cast<std::uint64_t>(kept), power};
}

// a x b, rounded once as the format's multiplication rounds it.
inline ExtendedModel Multiply(ExtendedModel a, ExtendedModel b, bool* inexact = nullptr) {
  return RoundWide(u128(a.significand) * b.significand, a.power + b.power, false, inexact);
}

}  // namespace quelb::testing
