#include "geometry/test_intersect.h"

#include "geometry/real_order.h"
#include "geometry/segment_table.h"

namespace quelb {
namespace {

// One axis of the box test: the extents [a1, a2] and [b1, b2] (either order) are apart
// when the larger of a1, a2 is less than both b values, or the smaller greater than
// both. Extents that only touch are not apart.
bool ExtentsApart(float a1, float a2, float b1, float b2) {
  const bool aDescends = !IsLess(a1, a2);
  const float larger = aDescends ? a1 : a2;
  const float smaller = aDescends ? a2 : a1;
  if (IsLess(larger, b1) && IsLess(larger, b2)) return true;
  return IsGreater(smaller, b1) && IsGreater(smaller, b2);
}

// Which side of the line through (x1, y1)-(x2, y2) the point (px, py) lies on, by the
// sign of (x1 - x2)(py - y1) + (y1 - y2)(x1 - px). Every difference is taken from the
// stored values and each operation rounds once in the extended type.
Extended SideValue(const Segment& line, float px, float py) {
  const Extended across = (Load(line.x1) - Load(line.x2)) * (Load(py) - Load(line.y1));
  const Extended along = (Load(line.y1) - Load(line.y2)) * (Load(line.x1) - Load(px));
  return across + along;
}

// Both endpoints of `other` strictly on one side of the line through `line`: the
// product of the two side values is greater than zero. A product of 0 (an endpoint on
// the line) does not separate them.
bool StrictlyOnOneSide(const Segment& line, const Segment& other) {
  const Extended product =
      SideValue(line, other.x1, other.y1) * SideValue(line, other.x2, other.y2);
  return CompareReals(product, Extended::FromDouble(0.0)) == Order::Greater;
}

bool Rejected(const Segment& a, const Segment& b) {
  if (ExtentsApart(a.x1, a.x2, b.x1, b.x2)) return true;
  if (ExtentsApart(a.y1, a.y2, b.y1, b.y2)) return true;
  if (StrictlyOnOneSide(a, b)) return true;
  if (StrictlyOnOneSide(b, a)) return true;
  // Two horizontal segments never meet here, nor two vertical ones, even on one line:
  // the crossing point is never asked of two vertical segments.
  if (IsEqual(a.y1, a.y2) && IsEqual(b.y1, b.y2)) return true;
  return IsEqual(a.x1, a.x2) && IsEqual(b.x1, b.x2);
}

}  // namespace

void TestIntersect() {
  workPair.hit = Rejected(workPair.a, workPair.b) ? 0 : 1;
}

}  // namespace quelb
