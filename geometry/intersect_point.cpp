#include "geometry/intersect_point.h"

#include "geometry/real_order.h"
#include "geometry/segment_table.h"

namespace quelb {
namespace {

// Slope m = (y2 - y1) / (x2 - x1) and intercept c = y1 - m * x1, in the extended type,
// of a segment that is not vertical.
struct Line {
  Extended slope;
  Extended intercept;
};

Line LineThrough(const Segment& s) {
  const Extended slope = (Load(s.y2) - Load(s.y1)) / (Load(s.x2) - Load(s.x1));
  const Extended intercept = Load(s.y1) - slope * Load(s.x1);
  return {slope, intercept};
}

// y = (m * x) + c on the line, rounded once when stored.
float HeightAt(const Line& line, float x) {
  return (line.slope * Load(x) + line.intercept).ToSingle();
}

}  // namespace

void IntersectPoint() {
  const Segment& a = workPair.a;
  const Segment& b = workPair.b;
  // A vertical segment's slope is never computed: its x is the crossing's x.
  if (IsEqual(a.x1, a.x2)) {
    workPair.crossX = a.x1;
    workPair.crossY = HeightAt(LineThrough(b), workPair.crossX);
    return;
  }
  if (IsEqual(b.x1, b.x2)) {
    workPair.crossX = b.x1;
    workPair.crossY = HeightAt(LineThrough(a), workPair.crossX);
    return;
  }
  const Line lineA = LineThrough(a);
  const Line lineB = LineThrough(b);
  // Equal slopes divide by zero here: error 11, or 6 for 0 / 0 (collinear segments).
  workPair.crossX = ((lineB.intercept - lineA.intercept) / (lineA.slope - lineB.slope)).ToSingle();
  // The y is taken on the line through a at the x as stored, not at the exact quotient.
  workPair.crossY = HeightAt(lineA, workPair.crossX);
}

}  // namespace quelb
