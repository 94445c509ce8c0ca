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

#include "runtime/extended_bits.h"
#include "runtime/wide_integer.h"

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
// is not finite). Where both differences are exact integers and a and c scale safely,
// the signs of the two products decide, and where they differ the rounded magnitudes.
inline int SignOfSumOfScaledDifferences(ExtendedBits a, float b1, float b2, ExtendedBits c,
                                        float d1, float d2) {
  const std::uint32_t rb1 = std::bit_cast<std::uint32_t>(b1), rb2 = std::bit_cast<std::uint32_t>(b2);
  const std::uint32_t rd1 = std::bit_cast<std::uint32_t>(d1), rd2 = std::bit_cast<std::uint32_t>(d2);
  single_difference::Exact u{}, v{};
  if (!scaled_difference::ScalesSafely(a) || !scaled_difference::ScalesSafely(c) ||
      !single_difference::ExactDifference(rb1, rb2, u) ||
      !single_difference::ExactDifference(rd1, rd2, v)) {
    const ExtendedBits first = DifferenceOfSingles(b1, b2);
    const ExtendedBits second = DifferenceOfSingles(d1, d2);
    return SignOfSumOfProducts(a, first, c, second);
  }
  const bool pZero = fast::IsZero(a) || u.magnitude == 0;
  const bool qZero = fast::IsZero(c) || v.magnitude == 0;
  const bool pNegative = fast::Negative(a) != u.negative;
  const bool qNegative = fast::Negative(c) != v.negative;
  if (pZero) return qZero ? 0 : qNegative ? -1 : 1;
  if (qZero || pNegative == qNegative) return pNegative ? -1 : 1;
  const scaled_difference::Magnitude p =
      scaled_difference::RoundedProduct(a.significand, fast::Field(a), u);
  const scaled_difference::Magnitude q =
      scaled_difference::RoundedProduct(c.significand, fast::Field(c), v);
  if (p.exponent == q.exponent && p.significand == q.significand) return 0;  // x - x is +0
  const bool pLarger =
      p.exponent != q.exponent ? p.exponent > q.exponent : p.significand > q.significand;
  return (pLarger ? pNegative : qNegative) ? -1 : 1;
}

}  // namespace quelb::soft
