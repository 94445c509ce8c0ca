// One cut of the splitting pass.
#pragma once

#include "geometry/segment_table.h"

namespace quelb {

// Cuts entry s of the table at p: appends the part from p to the former second
// endpoint as a new last entry (of entry s's input line), and makes p the second
// endpoint of entry s. A cut that
// would append entry 3001 raises run-time error 9 "Subscript out of range" and
// changes nothing.
void SplitSegment(SegmentTable& table, int s, CrossingPoint p);

}  // namespace quelb
