#include "geometry/classify_pair.h"

#include "geometry/intersect_point.h"
#include "geometry/real_order.h"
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

}  // namespace

template <typename Real>
PairClassification ClassifyPairIn(const Segment& a, const Segment& b) {
  // The intersection test comes first, so two horizontal segments that meet end to end
  // are Apart, not SharedEnd.
  if (!TestIntersectIn<Real>(a, b)) return {Apart, {}};
  if (ShareAnEndpoint<Real>(a, b)) return {SharedEnd, {}};
  const CrossingPoint p = IntersectPointIn<Real>(a, b);
  // Exact comparisons of the rounded crossing point: a point that misses an endpoint
  // only by rounding counts as lying inside the segment.
  if (IsEndOf<Real>(b, p.crossX, p.crossY)) return {SplitA, p};
  if (IsEndOf<Real>(a, p.crossX, p.crossY)) return {SplitB, p};
  return {SplitBoth, p};
}

template PairClassification ClassifyPairIn<SoftwareExtended>(const Segment&, const Segment&);
#if QUELB_HARDWARE_EXTENDED
template PairClassification ClassifyPairIn<HardwareExtended>(const Segment&, const Segment&);
#endif

PairClassification ClassifyPair(const Segment& a, const Segment& b) {
  return WithActiveArithmetic([&]<typename Real>() { return ClassifyPairIn<Real>(a, b); });
}

}  // namespace quelb
