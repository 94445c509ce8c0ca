#include "geometry/classify_pair.h"

#include "geometry/intersect_point.h"
#include "geometry/real_order.h"
#include "geometry/segment_table.h"
#include "geometry/test_intersect.h"

namespace quelb {
namespace {

bool IsEndOf(const Segment& s, float x, float y) {
  return SamePoint(x, y, s.x1, s.y1) || SamePoint(x, y, s.x2, s.y2);
}

bool ShareAnEndpoint(const Segment& a, const Segment& b) {
  return IsEndOf(b, a.x1, a.y1) || IsEndOf(b, a.x2, a.y2);
}

}  // namespace

void ClassifyPair() {
  const Segment& a = workPair.a;
  const Segment& b = workPair.b;
  // The intersection test comes first, so two horizontal segments that meet end to end
  // are Apart, not SharedEnd.
  TestIntersect();
  if (workPair.hit == 0) {
    workPair.kind = Apart;
    return;
  }
  if (ShareAnEndpoint(a, b)) {
    workPair.kind = SharedEnd;
    return;
  }
  IntersectPoint();
  // Exact comparisons of the rounded crossing point: a point that misses an endpoint
  // only by rounding counts as lying inside the segment.
  if (IsEndOf(b, workPair.crossX, workPair.crossY)) {
    workPair.kind = SplitA;
  } else if (IsEndOf(a, workPair.crossX, workPair.crossY)) {
    workPair.kind = SplitB;
  } else {
    workPair.kind = SplitBoth;
  }
}

}  // namespace quelb
