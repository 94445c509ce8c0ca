#include "geometry/test_intersect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment_table.h"
#include "table_helpers.h"

namespace quelb {
namespace {

struct HitRow {
  const char* what;
  Segment a;
  Segment b;
  int hit;
};

void ExpectHits(const HitRow* rows, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    const HitRow& row = rows[k];
    EXPECT_EQ(TestIntersect(row.a, row.b), row.hit == 1)
        << row.what << ": a " << row.a << ", b " << row.b;
  }
}

TEST(TestIntersectTest, BoxesSidesAndParallelAxes) {
  const HitRow rows[] = {
      {"crossing diagonals", {0, 0, 4, 4}, {0, 4, 4, 0}, 1},
      {"x extents apart", {0, 0, 1, 1}, {2, 0, 3, 5}, 0},
      {"x extents apart, a stored right to left", {1, 1, 0, 0}, {2, 0, 3, 5}, 0},
      {"x extents apart, b left of a", {2, 0, 3, 5}, {0, 0, 1, 1}, 0},
      {"y extents apart", {0, 0, 4, 1}, {0, 2, 4, 3}, 0},
      {"y extents apart, a stored top down", {4, 1, 0, 0}, {0, 3, 4, 2}, 0},
      {"shared endpoint: boxes touch, one side value 0", {0, 0, 2, 2}, {2, 2, 4, 0}, 1},
      {"b ends on a", {0, 0, 4, 0}, {2, 0, 2, 3}, 1},
      {"horizontal crosses vertical", {0, 1, 4, 1}, {2, 0, 2, 3}, 1},
      {"two horizontal, collinear and overlapping", {0, 0, 4, 0}, {2, 0, 6, 0}, 0},
      {"two horizontal meeting end to end", {0, 0, 4, 0}, {4, 0, 8, 0}, 0},
      {"two vertical, collinear and overlapping", {1, 0, 1, 4}, {1, 2, 1, 6}, 0},
      {"parallel diagonals on different lines", {0, 0, 4, 4}, {0, 1, 4, 5}, 0},
      {"both ends of b on one side of a", {0, 0, 4, 4}, {1, 2, 2, 4}, 0},
      {"both ends of a on one side of b", {1, 2, 2, 4}, {0, 0, 4, 4}, 0},
      {"collinear overlapping diagonals", {0, 0, 2, 2}, {1, 1, 3, 3}, 1},
      {"zero-length a on the line through a diagonal b", {1, 1, 1, 1}, {0, 0, 2, 2}, 1},
      {"zero-length a off the line through b", {1, 2, 1, 2}, {0, 0, 2, 2}, 0},
      {"zero-length a on a horizontal b", {1, 0, 1, 0}, {0, 0, 2, 0}, 0},
      {"zero-length a on a vertical b", {0, 1, 0, 1}, {0, 0, 0, 2}, 0},
      {"-0 touches +0", {-0.0f, -1, -0.0f, 1}, {0, 0, 3, 1}, 1},
  };
  ExpectHits(rows, std::size(rows));
}

TEST(TestIntersectTest, SideValuesInExtendedPrecision) {
  const float tiny = std::ldexp(1.0f, -60);
  const HitRow rows[] = {
      // a runs from (1, 0) to (-2^-60, 1); b = (0, 1)-(1, 1) starts 2^-60 right of a's end.
      // sA(b1) = (1 + 2^-60)(1 - 0) + (0 - 1)(1 - 0) = 2^-60 exactly, and every step is
      // exact in the extended type; sA(b2) = 1 + 2^-60. Both are positive: b lies wholly
      // on one side. In double, 1 + 2^-60 rounds to 1, sA(b1) becomes 0 and the pair
      // would pass.
      {"b misses the end of a by 2^-60", {1, 0, -tiny, 1}, {0, 1, 1, 1}, 0},
      // The mirror image: a just reaches x = 0 and so touches b at (0, 1).
      {"b touches the end of a", {1, 0, 0, 1}, {0, 1, 1, 1}, 1},
  };
  ExpectHits(rows, std::size(rows));
}

}  // namespace
}  // namespace quelb
