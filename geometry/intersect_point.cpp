#include "geometry/intersect_point.h"

#include "geometry/real_order.h"
#include "geometry/segment_table.h"

namespace quelb {
namespace {

// Slope m = (y2 - y1) / (x2 - x1) and intercept c = y1 - m * x1, in the extended type,
// of a segment that is not vertical.
template <typename Real>
struct Line {
  Real slope;
  Real intercept;
};

template <typename Real>
Line<Real> LineThrough(const Segment& s) {
  const Real slope = (Load<Real>(s.y2) - Load<Real>(s.y1)) / (Load<Real>(s.x2) - Load<Real>(s.x1));
  const Real intercept = Load<Real>(s.y1) - slope * Load<Real>(s.x1);
  return {slope, intercept};
}

// y = (m * x) + c on the line, rounded once when stored.
template <typename Real>
float HeightAt(const Line<Real>& line, float x) {
  return (line.slope * Load<Real>(x) + line.intercept).ToSingle();
}

template <typename Real>
void IntersectPointIn() {
  const Segment& a = workPair.a;
  const Segment& b = workPair.b;
  // A vertical segment's slope is never computed: its x is the crossing's x.
  if (IsEqual<Real>(a.x1, a.x2)) {
    workPair.crossX = a.x1;
    workPair.crossY = HeightAt(LineThrough<Real>(b), workPair.crossX);
    return;
  }
  if (IsEqual<Real>(b.x1, b.x2)) {
    workPair.crossX = b.x1;
    workPair.crossY = HeightAt(LineThrough<Real>(a), workPair.crossX);
    return;
  }
  const Line lineA = LineThrough<Real>(a);
  const Line lineB = LineThrough<Real>(b);
  // Equal slopes divide by zero here: error 11, or 6 for 0 / 0 (collinear segments).
  workPair.crossX = ((lineB.intercept - lineA.intercept) / (lineA.slope - lineB.slope)).ToSingle();
  // The y is taken on the line through a at the x as stored, not at the exact quotient.
  workPair.crossY = HeightAt(lineA, workPair.crossX);
}

}  // namespace

void IntersectPoint() {
  WithActiveArithmetic([]<typename Real>() { IntersectPointIn<Real>(); });
}

}  // namespace quelb
