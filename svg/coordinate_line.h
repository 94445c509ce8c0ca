// Cutting one coordinate line into its segment, the way quelb's reader cuts it.
#pragma once

#include "geometry/segment_table.h"
#include "runtime/text_string.h"

namespace quelb::svg {

// A coordinate line is one whose first byte is a blank.
bool IsCoordinateLine(const TextString& line);

// The four numbers of a coordinate line, endpoints ordered so that x1 <= x2 (a
// vertical segment is always exchanged). Too few blanks raise 5 "Illegal function
// call"; the conversions raise what TextToNumber and the store to single precision
// raise (13, 6).
Segment CutCoordinateLine(const TextString& line);

}  // namespace quelb::svg
