// Exact comparisons of stored single-precision values, as the splitting operations make
// them: both values widened exactly to the extended type and compared with
// CompareReals, so +0 equals -0 and there is no tolerance.
#pragma once

#include "geometry/segment_table.h"
#include "runtime/extended.h"

namespace quelb {

inline Extended Load(float v) {
  return Extended::FromSingle(v);
}

inline bool IsLess(float a, float b) {
  return CompareReals(Load(a), Load(b)) == Order::Less;
}
inline bool IsGreater(float a, float b) {
  return CompareReals(Load(a), Load(b)) == Order::Greater;
}
inline bool IsEqual(float a, float b) {
  return CompareReals(Load(a), Load(b)) == Order::Equal;
}

// Two points are equal when x equals x and y equals y.
inline bool SamePoint(float ax, float ay, float bx, float by) {
  return IsEqual(ax, bx) && IsEqual(ay, by);
}

}  // namespace quelb
