#include "geometry/intersect_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment_table.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::Bits;
using testing::ErrorOf;

TEST(IntersectPointTest, CrossingPointInEachCase) {
  const struct {
    const char* what;
    Segment a;
    Segment b;
    float x;
    float y;
  } rows[] = {
      {"a vertical", {2, 0, 2, 4}, {0, 1, 4, 3}, 2, 2},
      {"b vertical", {0, 1, 4, 3}, {2, 0, 2, 4}, 2, 2},
      {"general", {0, 0, 4, 4}, {0, 4, 4, 0}, 2, 2},
      {"general, off the grid", {0, 0, 3, 1}, {0, 1, 3, 0}, 1.5f, 0.5f},
      {"b vertical, a of slope 0: an endpoint of b", {0, 0, 4, 0}, {2, 0, 2, 3}, 2, 0},
      {"a vertical at -0: x copied with its sign", {-0.0f, -1, -0.0f, 1}, {-1, 1, 1, -1}, -0.0f, 0},
      // Slopes 2/7 and -8/17 are rounded to 64 bits: mA = 2/7 - (2/7)2^-66, and 3 mA
      // rounds up by 2^-65, so cA = 1 - 3 mA = 1/7 - (8/7)2^-66. The x quotient,
      // -1/2 + 2^-65, stores as -1/2; the y on a at that x is
      // -mA/2 + cA = -2^-66, not the exact 0 of the point (-1/2, 0) where b starts.
      {"rounding moves the crossing off b's endpoint",
       {3, 1, -4, -1},
       {-0.5f, 0, -9, 4},
       -0.5f,
       -std::ldexp(1.0f, -66)},
      // mB = 1/3 + 2^-65/3 (2^65/3 rounded up to 64 bits) and cB = 0; at x = 3 the product
      // 1 + 2^-65 rounds to 1 in the extended type: b's endpoint (3, 1) exactly.
      {"slope times x rounded in extended", {3, 5, 3, -5}, {0, 0, 3, 1}, 3, 1},
  };
  for (const auto& row : rows) {
    const CrossingPoint p = IntersectPoint(row.a, row.b);
    EXPECT_EQ(Bits(p.crossX), Bits(row.x)) << row.what << ": " << p.crossX;
    EXPECT_EQ(Bits(p.crossY), Bits(row.y)) << row.what << ": " << p.crossY;
  }
}

TEST(IntersectPointTest, FaultsAreRunTimeErrors) {
  const float big = std::ldexp(1.0f, 110);
  const struct {
    const char* what;
    Segment a;
    Segment b;
    ErrorWord error;
  } rows[] = {
      {"collinear: 0 / 0", {0, 0, 2, 2}, {1, 1, 3, 3}, Error::Overflow},
      {"parallel: 1 / 0", {0, 0, 2, 2}, {0, 1, 2, 3}, Error::DivisionByZero},
      // Slopes 1 and 1 + 2^-22, intercepts 0 and 2^110: x = -2^132, beyond single range.
      {"crossing x beyond single range",
       {0, 0, 1, 1},
       {0, big, big, 2 * big + std::ldexp(1.0f, 88)},
       Error::Overflow},
      // a vertical at x = 2^100, b of slope 2^40 through the origin: y = 2^140.
      {"crossing y beyond single range",
       {std::ldexp(1.0f, 100), 0, std::ldexp(1.0f, 100), 1},
       {0, 0, 1, std::ldexp(1.0f, 40)},
       Error::Overflow},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ErrorOf([&] { IntersectPoint(row.a, row.b); }), row.error) << row.what;
  }
}

}  // namespace
}  // namespace quelb
