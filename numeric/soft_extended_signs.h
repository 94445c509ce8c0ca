// The order against zero of a sum of two rounded products, found without rounding the
// sum: a sum of two values of the format is zero only when they cancel exactly (both
// are multiples of the smallest subnormal), and has the sign of the larger magnitude
// otherwise. Where the factors are differences of stored singles, the products are
// rounded straight from the integer differences, and only where their signs differ.
//
// Included by soft_extended.h only.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/bit_cast.h"
#include "numeric/extended_bits.h"
#include "numeric/wide_integer.h"

namespace quelb::soft {

// Compare(Add(Multiply(a, b), Multiply(c, d)), +0): the same order (-1, 0, +1) and the
// same faults. Only where a product is subnormal or the sum may overflow is it formed.
inline int SignOfSumOfProducts(ExtendedBits a, ExtendedBits b, ExtendedBits c, ExtendedBits d) {
  // Below this field both products are normal or zero and their sum stays below 2^16383.
  constexpr int kSumStaysFinite = fast::kMaxFieldBeforeRounding;
  const ExtendedBits p = Multiply(a, b);
  const ExtendedBits q = Multiply(c, d);
  if (fast::NormalOrZero(p) && fast::NormalOrZero(q) && fast::Field(p) < kSumStaysFinite &&
      fast::Field(q) < kSumStaysFinite) {
    return Compare(p, Negate(q));
  }
  return Compare(Add(p, q), ExtendedBits{});
}

namespace scaled_difference {

// A rounded product's magnitude as a key that orders magnitudes: the significand with
// bit 63 set, and an exponent counted from a fixed origin.
struct Magnitude {
  int exponent;
  std::uint64_t significand;
};

// significand x 2^field times the exact difference d (non-zero), rounded to 64 bits,
// nearest with ties to even, as Multiply rounds the product with the difference's
// normalised value: the same 64 leading bits of the same exact product.
inline Magnitude RoundedProduct(std::uint64_t significand, int field,
                                const single_difference::Exact& d) {
  wide::U128 p = wide::Multiply(significand, d.magnitude);  // at least 2^63
  const int shift = p.hi != 0 ? std::countl_zero(p.hi) : 64 + std::countl_zero(p.lo);
  p = wide::ShiftLeft(p, shift);
  Magnitude m{field + d.low - shift, p.hi};
  if ((p.lo >> 63) != 0 && ((p.lo << 1) != 0 || (m.significand & 1) != 0)) {
    if (++m.significand == 0) {  // 2^64 is 2^63 one exponent up
      m.significand = std::uint64_t{1} << 63;
      ++m.exponent;
    }
  }
  return m;
}

// The sum formed operation by operation, for the operands the shortcut leaves: kept out
// of line, so that the shortcut's few registers are not spent on it.
[[gnu::noinline]] inline int SignOfFormedSum(ExtendedBits a, float b1, float b2, ExtendedBits c,
                                             float d1, float d2) {
  const ExtendedBits first = DifferenceOfSingles(b1, b2);
  const ExtendedBits second = DifferenceOfSingles(d1, d2);
  return SignOfSumOfProducts(a, first, c, second);
}

// An operand whose products with differences of singles (2^-149 to 2^129 in magnitude)
// are normal or zero, far from both ends of the range: zero, or normal with its field
// within 1024 of the bias.
constexpr bool ScalesSafely(ExtendedBits x) {
  const int offset = fast::Field(x) - kExponentBias;
  return fast::IsZero(x) || (fast::IsNormal(x) && offset >= -1024 && offset <= 1024);
}

}  // namespace scaled_difference

// SignOfSumOfProducts(a, DifferenceOfSingles(b1, b2), c, DifferenceOfSingles(d1, d2)):
// the order of a (b1 - b2) + c (d1 - d2) against zero, each operation rounded once,
// with the same faults (an infinity or NaN pattern among the singles, an operand that
// is not finite). Where all four singles are finite and a and c scale safely, nothing
// can fault: each product's sign is a's sign times the order of its two singles (a
// difference rounds to zero only when they are equal), and those signs decide unless
// they differ; then the rounded magnitudes decide, taken from the integer differences.
inline int SignOfSumOfScaledDifferences(ExtendedBits a, float b1, float b2, ExtendedBits c,
                                        float d1, float d2) {
  constexpr std::uint32_t kExponentMask = 0x7F800000;
  const std::uint32_t rb1 = BitCast<std::uint32_t>(b1), rb2 = BitCast<std::uint32_t>(b2);
  const std::uint32_t rd1 = BitCast<std::uint32_t>(d1), rd2 = BitCast<std::uint32_t>(d2);
  const bool allFinite = ((rb1 & kExponentMask) != kExponentMask) &
                         ((rb2 & kExponentMask) != kExponentMask) &
                         ((rd1 & kExponentMask) != kExponentMask) &
                         ((rd2 & kExponentMask) != kExponentMask);
  if (!allFinite || !scaled_difference::ScalesSafely(a) || !scaled_difference::ScalesSafely(c)) {
    return scaled_difference::SignOfFormedSum(a, b1, b2, c, d1, d2);
  }
  const auto signOf = [](ExtendedBits factor, std::uint32_t r1, std::uint32_t r2) {
    const int order = single_order::Of(r1, r2);
    return fast::IsZero(factor) ? 0 : fast::Negative(factor) ? -order : order;
  };
  const int p = signOf(a, rb1, rb2), q = signOf(c, rd1, rd2);
  if (p == 0) return q;
  if (q == 0 || p == q) return p;
  single_difference::Exact u{}, v{};
  if (!single_difference::ExactDifference(rb1, rb2, u) ||
      !single_difference::ExactDifference(rd1, rd2, v)) {
    return scaled_difference::SignOfFormedSum(a, b1, b2, c, d1, d2);
  }
  const scaled_difference::Magnitude mp =
      scaled_difference::RoundedProduct(a.significand, fast::Field(a), u);
  const scaled_difference::Magnitude mq =
      scaled_difference::RoundedProduct(c.significand, fast::Field(c), v);
  if (mp.exponent == mq.exponent && mp.significand == mq.significand) return 0;  // x - x is +0
  const bool pLarger =
      mp.exponent != mq.exponent ? mp.exponent > mq.exponent : mp.significand > mq.significand;
  return pLarger ? p : q;
}

}  // namespace quelb::soft
