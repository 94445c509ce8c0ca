/*
 * Runs the crossing computation in whichever arithmetic is active at the call.
 */
#include "geometry/intersect_point.h"

namespace quelb {

CrossingPoint IntersectPoint(const Segment& a, const Segment& b) {
  return WithActiveArithmetic([&]<typename Real>() { return IntersectPointIn<Real>(a, b); });
}

}  // namespace quelb
