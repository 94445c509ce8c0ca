// The one table of extended powers of ten shared by both number conversions.
#pragma once

#include "numeric/extended.h"

namespace quelb {

struct PowersOfTen {
  // [g][d - 1] holds 10^(d * 8^g) (positive) or 10^-(d * 8^g) (negative), g = 0..2, d = 1..7.
  static const ExtendedBits positive[3][7];
  static const ExtendedBits negative[3][7];

  // 10^(d * 8^g) when exponentPositive, else 10^-(d * 8^g); d from 1 to 7.
  template <typename Real>
  static Real Get(int g, int d, bool exponentPositive) {
    return Real::FromBits(exponentPositive ? positive[g][d - 1] : negative[g][d - 1]);
  }
};

// x * 10^exponent for |exponent| < 512, as both number conversions scale: for each
// octal digit d of |exponent| from the lowest (g = 0, 1, 2), a non-zero one multiplies
// by the tabled value nearest to 10^(d * 8^g), or to 10^-(d * 8^g) for a negative
// exponent. Each product is rounded on its own; the order and the tabled roundings are
// part of both conversions' results.
template <typename Real>
Real ScaleByPowerOfTen(Real x, int exponent) {
  const bool positive = exponent >= 0;
  int remaining = positive ? exponent : -exponent;
  for (int g = 0; g < 3 && remaining != 0; ++g, remaining /= 8) {
    const int d = remaining % 8;
    if (d != 0) x = x * PowersOfTen::Get<Real>(g, d, positive);
  }
  return x;
}

}  // namespace quelb
