// Exact comparisons of stored single-precision values, as the splitting operations make
// them: the order CompareReals gives for both values widened exactly to the extended
// type (the backend may find it without widening), so +0 equals -0 and there is no
// tolerance.
#pragma once

#include "geometry/segment_table.h"
#include "numeric/extended.h"

namespace quelb {

// Each comparison computes in Real, the value type of the caller's backend.
template <typename Real>
Real Load(float v) {
  return Real::FromSingle(v);
}

template <typename Real>
bool IsLess(float a, float b) {
  return Real::CompareSingles(a, b) == Order::Less;
}
template <typename Real>
bool IsGreater(float a, float b) {
  return Real::CompareSingles(a, b) == Order::Greater;
}
template <typename Real>
bool IsEqual(float a, float b) {
  return Real::CompareSingles(a, b) == Order::Equal;
}

// Two points are equal when x equals x and y equals y.
template <typename Real>
bool SamePoint(float ax, float ay, float bx, float by) {
  return IsEqual<Real>(ax, bx) && IsEqual<Real>(ay, by);
}

}  // namespace quelb
