// The order against zero of (a1 - a2)(b1 - b2) + (c1 - c2)(d1 - d2) for singles, found
// in double precision wherever a proven error bound lets it speak for the extended
// computation, which both backends make bit for bit: the differences, the two products
// and their sum, each rounded once to the 64-bit significand (SignOfSumOfScaledDifferences
// with a = a1 - a2 and c = c1 - c2 taken as DifferenceOfSingles).
//
// The extended result's order. Finite singles are multiples of 2^-149 below 2^128, so a
// non-zero difference lies between 2^-149 and 2^129 and a non-zero product between
// 2^-298 and 2^258: no operation of the extended computation overflows or underflows,
// each rounds with a relative error of at most 2^-64, and a non-zero sum of the two
// rounded products p and q rounds to a non-zero value. The result's order is the sign
// of p + q, the exact sum of the rounded products: it is not the exact value's sign,
// which rounding may have changed where the products nearly cancel.
//
// The double computation, A = fl(a1 - a2) ... P = fl(A B), Q = fl(C D), S = fl(P + Q):
// no operation overflows or underflows either (products stay above 2^-298, far from
// double's 2^-1022), so each rounds with a relative error of at most u = 2^-53 (a
// difference is exact where the two singles' exponents lie within 29 places of each
// other, and rounded otherwise; the bound takes every one as rounded; an operation
// the compiler fused would round once less). With the exact value T = x y + z w (x =
// a1 - a2 and so on):
//   |P - x y| <= ((1 + u)^3 - 1) |x y| <= 3.01 u |x y|, and |x y| <= 1.01 |P|;
//   |S - (P + Q)| <= u (|P| + |Q|);
//   so |S - T| <= (u + 3.01 u 1.01) (|P| + |Q|) <= 4.05 u (|P| + |Q|);
//   the same steps in extended give |(p + q) - T| <= 3.01 2^-64 1.01 (|P| + |Q|), below
//   0.002 u (|P| + |Q|);
//   hence |S - (p + q)| <= 4.06 u (|P| + |Q|).
// The bound used, E = fl(|P| + |Q|) 2^-50, is at least (1 - u) 8 u (|P| + |Q|), above
// that: where S > E, p + q > 0, and where S < -E, p + q < 0. Where P and Q are both
// zero, a difference is zero in each product (a non-zero difference and a product of
// non-zero doubles stay non-zero), so p and q are zero too and the result is +0.
// Anything else is left undecided, for the extended computation.
//
// A single that is an infinity or NaN makes a difference, a product and E infinite or
// NaN, so that neither comparison holds and nothing is decided: the extended
// computation then raises its fault as before.
#pragma once

#include <cfloat>
#include <cmath>

#include "numeric/extended.h"

namespace quelb {

static_assert(FLT_EVAL_METHOD == 0, "the side filter needs double operations rounded to double");

// The order decided in double, or decided false where the extended computation must
// find it.
struct FilteredOrder {
  bool decided;
  Order order;
};

inline FilteredOrder SignOfSumOfProductsInDouble(float a1, float a2, float b1, float b2, float c1,
                                                 float c2, float d1, float d2) {
  const double p = (double(a1) - double(a2)) * (double(b1) - double(b2));
  const double q = (double(c1) - double(c2)) * (double(d1) - double(d2));
  const double s = p + q;
  const double bound = (std::fabs(p) + std::fabs(q)) * 0x1p-50;
  if (s > bound) return {true, Order::Greater};
  if (s < -bound) return {true, Order::Less};
  if (p == 0 && q == 0) return {true, Order::Equal};
  return {false, Order::Equal};
}

}  // namespace quelb
