#include "geometry/classify_pair.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment_table.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::Bits;
using testing::ErrorOf;

TEST(ClassifyPairTest, KindsAndCrossingPoints) {
  const struct {
    const char* what;
    Segment a;
    Segment b;
    PairKind kind;
    float x = 0;  // the crossing point, for the kinds that cut
    float y = 0;
  } rows[] = {
      {"boxes apart", {0, 0, 1, 1}, {2, 0, 3, 5}, Apart},
      // The intersection test comes first: the common endpoint is never looked at.
      {"horizontal end to end", {0, 0, 4, 0}, {4, 0, 8, 0}, Apart},
      {"common endpoint", {0, 0, 2, 2}, {2, 2, 4, 0}, SharedEnd},
      {"common endpoint, collinear", {0, 0, 2, 2}, {2, 2, 4, 4}, SharedEnd},
      {"a1 = b2", {2, 2, 4, 0}, {0, 0, 2, 2}, SharedEnd},
      {"a2 = b2", {0, 0, 2, 2}, {4, 0, 2, 2}, SharedEnd},
      {"-0 and +0 make one endpoint", {-0.0f, 0, 2, 2}, {0, 0, 2, -2}, SharedEnd},
      {"b starts on a", {0, 0, 4, 0}, {2, 0, 2, 3}, SplitA, 2, 0},
      {"b ends on a", {0, 0, 4, 0}, {2, 3, 2, 0}, SplitA, 2, 0},
      {"a ends on b", {0, 0, 2, 2}, {0, 4, 4, 0}, SplitB, 2, 2},
      {"crossing inside both", {0, 0, 4, 4}, {0, 4, 4, 0}, SplitBoth, 2, 2},
      {"vertical through horizontal", {0, 0, 4, 0}, {2, -1, 2, 3}, SplitBoth, 2, 0},
      // b starts exactly on a at (-1/2, 0), but the crossing computes as (-1/2, -2^-66)
      // (derived in the intersection point tests): it counts as a point inside both.
      {"missing b's endpoint only by rounding",
       {3, 1, -4, -1},
       {-0.5f, 0, -9, 4},
       SplitBoth,
       -0.5f,
       -std::ldexp(1.0f, -66)},
  };
  for (const auto& row : rows) {
    const PairClassification pair = ClassifyPair(row.a, row.b);
    EXPECT_EQ(pair.kind, row.kind) << row.what;
    if (pair.kind == Apart || pair.kind == SharedEnd) continue;
    EXPECT_EQ(Bits(pair.cross.crossX), Bits(row.x)) << row.what << ": " << pair.cross.crossX;
    EXPECT_EQ(Bits(pair.cross.crossY), Bits(row.y)) << row.what << ": " << pair.cross.crossY;
  }
}

TEST(ClassifyPairTest, CollinearDiagonalsEndInOverflow) {
  // They pass the intersection test with both side products 0, share no endpoint, and
  // their equal slopes and intercepts make 0 / 0.
  EXPECT_EQ(ErrorOf([] { ClassifyPair({0, 0, 2, 2}, {1, 1, 3, 3}); }), Error::Overflow);
}

}  // namespace
}  // namespace quelb
