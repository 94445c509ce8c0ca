// What the splitting pass does with a pair of segments.
#pragma once

#include "geometry/segment_table.h"

namespace quelb {

// The decision for a pair, and for SplitA, SplitB and SplitBoth the point to cut at.
struct PairClassification {
  PairKind kind = Apart;
  CrossingPoint cross;  // set only when the pair is cut
};

// Runs the intersection test on a and b and, for a pair that may cross away from a
// shared endpoint, computes the crossing point; a fault of that computation raises
// its run-time error. The arithmetic is picked once for the whole classification.
PairClassification ClassifyPair(const Segment& a, const Segment& b);

// The same in the arithmetic of Real (the value type of a backend, as
// WithActiveArithmetic gives it), for a caller that picks it once for many pairs.
template <typename Real>
PairClassification ClassifyPairIn(const Segment& a, const Segment& b);

}  // namespace quelb
