// The crossing point of the lines through two segments.
#pragma once

#include "geometry/real_order.h"
#include "geometry/segment_table.h"

namespace quelb {

// The crossing of the lines through a and b, each coordinate rounded to single
// precision. Equal slopes end the program with run-time error 11 (or 6 when the
// intercepts are equal too), and a crossing beyond the single range with error 6. The
// two segments must not both be vertical. Picks the arithmetic for this one call.
CrossingPoint IntersectPoint(const Segment& a, const Segment& b);

namespace intersect_point {

// Slope m = (y2 - y1) / (x2 - x1) and intercept c = y1 - m * x1, in the extended type,
// of a segment that is not vertical.
template <typename Real>
struct Line {
  Real slope;
  Real intercept;
};

template <typename Real>
Line<Real> LineThrough(const Segment& s) {
  const Real slope = Real::DifferenceOfSingles(s.y2, s.y1) / Real::DifferenceOfSingles(s.x2, s.x1);
  const Real intercept = Load<Real>(s.y1) - slope * Load<Real>(s.x1);
  return {slope, intercept};
}

// The point at x on the line: y = (m * x) + c, rounded once when stored.
template <typename Real>
CrossingPoint PointAt(const Line<Real>& line, float x) {
  return {x, (line.slope * Load<Real>(x) + line.intercept).ToSingle()};
}

}  // namespace intersect_point

// IntersectPoint in the arithmetic Real, for callers that have picked it already.
template <typename Real>
CrossingPoint IntersectPointIn(const Segment& a, const Segment& b) {
  using namespace intersect_point;
  // A vertical segment's slope is never computed: its x is the crossing's x.
  if (IsEqual<Real>(a.x1, a.x2)) return PointAt(LineThrough<Real>(b), a.x1);
  if (IsEqual<Real>(b.x1, b.x2)) return PointAt(LineThrough<Real>(a), b.x1);
  const Line lineA = LineThrough<Real>(a);
  const Line lineB = LineThrough<Real>(b);
  // Equal slopes divide by zero here: error 11, or 6 for 0 / 0 (collinear segments).
  const float x = ((lineB.intercept - lineA.intercept) / (lineA.slope - lineB.slope)).ToSingle();
  // The y is taken on the line through a at the x as stored, not at the exact quotient.
  return PointAt(lineA, x);
}

}  // namespace quelb
