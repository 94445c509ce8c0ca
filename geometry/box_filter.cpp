#include "geometry/box_filter.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quelb {
namespace {

// Entry i's extent on one axis. The table holds no NaN, so the plain float comparisons
// below give the same answers as comparisons of the exact extended widenings, and an
// extent [smaller, larger] touches [b1, b2] (either order) exactly when
// larger >= min(b1, b2) and smaller <= max(b1, b2): the negation of "larger is less than
// both, or smaller is greater than both". Which of two equal values (+0 and -0) min
// and max pick does not change any comparison.
struct Extent {
  float smaller;
  float larger;
};

Extent ExtentOf(float v1, float v2) {
  return {std::min(v1, v2), std::max(v1, v2)};
}

bool Touches(Extent a, float b1, float b2) {
  return a.larger >= std::min(b1, b2) && a.smaller <= std::max(b1, b2);
}

#ifdef __SSE2__
// Bit k set when entry j + k touches the box; entries j to j + 3 must exist.
struct BoxQuery {
  __m128 smallerX, largerX, smallerY, largerY;

  static __m128 TouchLanes(__m128 smaller, __m128 larger, const float* c1, const float* c2) {
    const __m128 b1 = _mm_loadu_ps(c1);
    const __m128 b2 = _mm_loadu_ps(c2);
    return _mm_and_ps(_mm_cmpge_ps(larger, _mm_min_ps(b1, b2)),
                      _mm_cmple_ps(smaller, _mm_max_ps(b1, b2)));
  }

  unsigned Touching4(const SegmentTable& t, int j) const {
    const __m128 x = TouchLanes(smallerX, largerX, &t.x1[j], &t.x2[j]);
    const __m128 y = TouchLanes(smallerY, largerY, &t.y1[j], &t.y2[j]);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(x, y)));
  }
};
#endif

}  // namespace

int NextBoxCandidate(const SegmentTable& t, int i, int from, int last) {
  const Extent ax = ExtentOf(t.x1[i], t.x2[i]);
  const Extent ay = ExtentOf(t.y1[i], t.y2[i]);
  int j = from;
#ifdef __SSE2__
  const BoxQuery query{_mm_set1_ps(ax.smaller), _mm_set1_ps(ax.larger), _mm_set1_ps(ay.smaller),
                       _mm_set1_ps(ay.larger)};
  for (; j + 7 <= last; j += 8) {
    const unsigned mask = query.Touching4(t, j) | query.Touching4(t, j + 4) << 4;
    if (mask != 0) return j + std::countr_zero(mask);
  }
#endif
  for (; j <= last; ++j) {
    if (Touches(ax, t.x1[j], t.x2[j]) && Touches(ay, t.y1[j], t.y2[j])) return j;
  }
  return last + 1;
}

}  // namespace quelb
