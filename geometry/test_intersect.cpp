/*
 * Runs TestIntersectIn in the active arithmetic, looked up anew each call.
 */
#include "geometry/test_intersect.h"

namespace quelb {

bool TestIntersect(const Segment& a, const Segment& b) {
  return WithActiveArithmetic([&]<typename Real>() { return TestIntersectIn<Real>(a, b); });
}

}  // namespace quelb
