#include "geometry/classify_pair.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment_table.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::Bits;
using testing::ErrorOf;
using testing::SetPair;

constexpr float kUntouched = 99;  // crossing point left from an earlier pair

TEST(ClassifyPairTest, KindsAndCrossingPoints) {
  const struct {
    const char* what;
    Segment a;
    Segment b;
    PairKind kind;
    float x;
    float y;
  } rows[] = {
      {"boxes apart", {0, 0, 1, 1}, {2, 0, 3, 5}, Apart, kUntouched, kUntouched},
      // The intersection test comes first: the common endpoint is never looked at.
      {"horizontal end to end", {0, 0, 4, 0}, {4, 0, 8, 0}, Apart, kUntouched, kUntouched},
      {"common endpoint", {0, 0, 2, 2}, {2, 2, 4, 0}, SharedEnd, kUntouched, kUntouched},
      {"common endpoint, collinear", {0, 0, 2, 2}, {2, 2, 4, 4}, SharedEnd, kUntouched, kUntouched},
      {"a1 = b2", {2, 2, 4, 0}, {0, 0, 2, 2}, SharedEnd, kUntouched, kUntouched},
      {"a2 = b2", {0, 0, 2, 2}, {4, 0, 2, 2}, SharedEnd, kUntouched, kUntouched},
      {"-0 and +0 make one endpoint",
       {-0.0f, 0, 2, 2},
       {0, 0, 2, -2},
       SharedEnd,
       kUntouched,
       kUntouched},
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
    SetPair(row.a, row.b);
    workPair.crossX = workPair.crossY = kUntouched;
    ClassifyPair();
    EXPECT_EQ(workPair.kind, row.kind) << row.what;
    EXPECT_EQ(Bits(workPair.crossX), Bits(row.x)) << row.what << ": " << workPair.crossX;
    EXPECT_EQ(Bits(workPair.crossY), Bits(row.y)) << row.what << ": " << workPair.crossY;
  }
}

TEST(ClassifyPairTest, CollinearDiagonalsEndInOverflow) {
  // They pass the intersection test with both side products 0, share no endpoint, and
  // their equal slopes and intercepts make 0 / 0.
  SetPair({0, 0, 2, 2}, {1, 1, 3, 3});
  EXPECT_EQ(ErrorOf([] { ClassifyPair(); }), Error::Overflow);
}

}  // namespace
}  // namespace quelb
