// One coordinate line of a plot script, as the reading phase takes it. Shared by
// quelb's reader, quelb-svg and quelb-check, which must read coordinate lines exactly
// as the program does.
#pragma once

#include "geometry/segment.h"
#include "text/text_string.h"

namespace quelb {

// A coordinate line is one whose first byte is a blank (an empty line is not).
bool IsCoordinateLine(const TextString& line);

// Blank, x1, blank, y1, blank, x2, blank, y2, cut at the first three blanks after
// the first byte, each field converted and stored in single precision, endpoints
// ordered so that x1 <= x2 (a vertical segment is always reversed). Too few blanks
// raise 5, the conversions 13 or 6, a value beyond single precision 6. Each service
// call names its own step of the reading phase.
Segment ParseCoordinateLine(const TextString& line);

// The four fields of a coordinate line as cut, each with the blank in front of its
// number, and their values in single precision, in the order of the line (before
// the endpoints are ordered). Raises as ParseCoordinateLine does, at the same steps.
struct CoordinateFields {
  TextString text[4];
  float value[4] = {};
};
CoordinateFields CutCoordinateLine(const TextString& line);

// The segment of the fields: endpoints ordered so that x1 <= x2.
Segment OrderedSegment(const CoordinateFields& fields);

}  // namespace quelb
