// The one table of extended powers of ten shared by both number conversions.
#pragma once

#include "runtime/extended.h"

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

}  // namespace quelb
