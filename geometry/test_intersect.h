// The cheap filter run before any crossing point is computed.
#pragma once

#include "geometry/real_order.h"
#include "geometry/segment_table.h"
#include "numeric/side_filter.h"

namespace quelb {

// Whether segments a and b may meet: their boxes overlap or touch on both axes,
// neither lies strictly on one side of the other's line, and they are not both
// horizontal or both vertical. Picks the arithmetic for this one call.
bool TestIntersect(const Segment& a, const Segment& b);

namespace intersect_test {

// One axis of the box test: the extents [a1, a2] and [b1, b2] (either order) are apart
// when the larger of a1, a2 is less than both b values, or the smaller greater than
// both. Extents that only touch are not apart.
template <typename Real>
bool ExtentsApart(float a1, float a2, float b1, float b2) {
  const bool aDescends = !IsLess<Real>(a1, a2);
  const float larger = aDescends ? a1 : a2;
  const float smaller = aDescends ? a2 : a1;
  if (IsLess<Real>(larger, b1) && IsLess<Real>(larger, b2)) return true;
  return IsGreater<Real>(smaller, b1) && IsGreater<Real>(smaller, b2);
}

// Which side of the line through (x1, y1)-(x2, y2) the point (px, py) lies on, by the
// sign of (x1 - x2)(py - y1) + (y1 - y2)(x1 - px). Every difference is taken from the
// stored values and each operation rounds once in the extended type; the line's own
// two differences, the same for both endpoints of the other segment, are taken once.
template <typename Real>
struct LineDifferences {
  Real x, y;  // x1 - x2 and y1 - y2
};
template <typename Real>
LineDifferences<Real> DifferencesOf(const Segment& line) {
  return {Real::DifferenceOfSingles(line.x1, line.x2), Real::DifferenceOfSingles(line.y1, line.y2)};
}
template <typename Real>
Order SideOf(const Segment& line, const LineDifferences<Real>& d, float px, float py) {
  return SignOfSumOfScaledDifferences(d.x, py, line.y1, d.y, line.x1, px);
}

// StrictlyOnOneSide where the double values left an order undecided: the extended
// computation for those (out of line: most pairs never need it).
template <typename Real>
[[gnu::noinline]] bool StrictlyOnOneSideInExtended(const Segment& line, const Segment& other,
                                                   FilteredOrder first, FilteredOrder second) {
  const LineDifferences<Real> d = DifferencesOf<Real>(line);
  const Order one = first.decided ? first.order : SideOf<Real>(line, d, other.x1, other.y1);
  const Order two = second.decided ? second.order : SideOf<Real>(line, d, other.x2, other.y2);
  return one != Order::Equal && one == two;
}

// The side value of (px, py) in double, where its error bound decides the order of the
// extended value (numeric/side_filter.h); a decided order needs no extended operation,
// and the extended computation could not have faulted there.
inline FilteredOrder SideInDouble(const Segment& line, float px, float py) {
  return SignOfSumOfProductsInDouble(line.x1, line.x2, py, line.y1, line.y1, line.y2, line.x1, px);
}

// Both endpoints of `other` strictly on one side of the line through `line`: the
// product of the two side values is greater than zero. A product of 0 (an endpoint on
// the line) does not separate them. The signs decide it without the product: the
// differences of finite singles lie below 2^129 and are multiples of 2^-149, so a
// non-zero side value lies between 2^-298 and 2^260, and the product of two can
// neither overflow nor come out zero. Each order comes from double where that decides
// it, else from the extended computation, in the order written, so that an operand
// that faults raises its error as before.
template <typename Real>
[[gnu::always_inline]] inline bool StrictlyOnOneSide(const Segment& line, const Segment& other) {
  const FilteredOrder first = SideInDouble(line, other.x1, other.y1);
  const FilteredOrder second = SideInDouble(line, other.x2, other.y2);
  if (first.decided && second.decided) {
    return first.order != Order::Equal && first.order == second.order;
  }
  return StrictlyOnOneSideInExtended<Real>(line, other, first, second);
}

}  // namespace intersect_test

// TestIntersect in the arithmetic Real, for callers that have picked it already.
template <typename Real>
bool TestIntersectIn(const Segment& a, const Segment& b) {
  using namespace intersect_test;
  if (ExtentsApart<Real>(a.x1, a.x2, b.x1, b.x2)) return false;
  if (ExtentsApart<Real>(a.y1, a.y2, b.y1, b.y2)) return false;
  if (StrictlyOnOneSide<Real>(a, b)) return false;
  if (StrictlyOnOneSide<Real>(b, a)) return false;
  // Two horizontal segments never meet here, nor two vertical ones, even on one line:
  // the crossing point is never asked of two vertical segments.
  if (IsEqual<Real>(a.y1, a.y2) && IsEqual<Real>(b.y1, b.y2)) return false;
  return !(IsEqual<Real>(a.x1, a.x2) && IsEqual<Real>(b.x1, b.x2));
}

}  // namespace quelb
