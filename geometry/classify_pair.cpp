#include "geometry/classify_pair.h"

#include "geometry/intersect_point.h"
#include "geometry/real_order.h"
#include "geometry/segment_table.h"
#include "geometry/test_intersect.h"

namespace quelb {
namespace {

template <typename Real>
bool IsEndOf(const Segment& s, float x, float y) {
  return SamePoint<Real>(x, y, s.x1, s.y1) || SamePoint<Real>(x, y, s.x2, s.y2);
}

template <typename Real>
bool ShareAnEndpoint(const Segment& a, const Segment& b) {
  return IsEndOf<Real>(b, a.x1, a.y1) || IsEndOf<Real>(b, a.x2, a.y2);
}

template <typename Real>
void ClassifyPairIn() {
  const Segment& a = workPair.a;
  const Segment& b = workPair.b;
  // The intersection test comes first, so two horizontal segments that meet end to end
  // are Apart, not SharedEnd.
  TestIntersect();
  if (workPair.hit == 0) {
    workPair.kind = Apart;
    return;
  }
  if (ShareAnEndpoint<Real>(a, b)) {
    workPair.kind = SharedEnd;
    return;
  }
  IntersectPoint();
  // Exact comparisons of the rounded crossing point: a point that misses an endpoint
  // only by rounding counts as lying inside the segment.
  if (IsEndOf<Real>(b, workPair.crossX, workPair.crossY)) {
    workPair.kind = SplitA;
  } else if (IsEndOf<Real>(a, workPair.crossX, workPair.crossY)) {
    workPair.kind = SplitB;
  } else {
    workPair.kind = SplitBoth;
  }
}

}  // namespace

void ClassifyPair() {
  WithActiveArithmetic([]<typename Real>() { ClassifyPairIn<Real>(); });
}

}  // namespace quelb
