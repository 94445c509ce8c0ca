// The extended format's positive values and its rounded multiplication on plain
// integers, for the tests' independent models of the number conversions: a 64 x 64
// bit product formed exactly in 128 bits and rounded by hand.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/wide_integer.h"

namespace quelb::testing {

// value = significand * 2^power, significand normalised (bit 63 set).
struct ExtendedModel {
  std::uint64_t significand = 0;
  int power = 0;
};

// Rounds wide * 2^power (wide != 0) to a 64-bit significand, to nearest with ties to
// even; sticky says that non-zero bits below wide were already cut off. inexact, when
// given, is set when the result differs from the value.
inline ExtendedModel RoundWide(wide::U128 wide, int power, bool sticky = false,
                               bool* inexact = nullptr) {
  const int top = 127 - (wide.hi != 0 ? std::countl_zero(wide.hi) : 64 + std::countl_zero(wide.lo));
  if (inexact != nullptr && sticky) *inexact = true;
  if (top <= 63) return {wide.lo << (63 - top), power - (63 - top)};
  // 1 to 64 bits go; what stays is exactly 64 bits wide.
  const int cut = top - 63;
  std::uint64_t kept = cut == 64 ? wide.hi : (wide.hi << (64 - cut)) | (wide.lo >> cut);
  const std::uint64_t rest = cut == 64 ? wide.lo : wide.lo & ((std::uint64_t{1} << cut) - 1);
  const std::uint64_t half = std::uint64_t{1} << (cut - 1);
  if (inexact != nullptr && rest != 0) *inexact = true;
  power += cut;
  if (rest > half || (rest == half && (sticky || (kept & 1)))) {
    // All ones rounded up: the carry is the next power of two.
    if (++kept == 0) {
      kept = std::uint64_t{1} << 63;
      ++power;
    }
  }
  return {kept, power};
}

// a x b, rounded once as the format's multiplication rounds it.
inline ExtendedModel Multiply(ExtendedModel a, ExtendedModel b, bool* inexact = nullptr) {
  return RoundWide(wide::Multiply(a.significand, b.significand), a.power + b.power, false, inexact);
}

}  // namespace quelb::testing
