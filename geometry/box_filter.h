// The box test of the intersection test, over a run of table entries at once.
#pragma once

#include "geometry/segment_table.h"

namespace quelb {

// The first entry j in from..last whose bounding box overlaps or touches the box of
// entry i, or last + 1 when there is none. It accepts exactly the entries whose pair
// with entry i passes the x and y extent steps of TestIntersect; every entry it skips
// would be rejected there, with nothing written but hit and kind. last must not exceed
// the capacity.
int NextBoxCandidate(const SegmentTable& table, int i, int from, int last);

}  // namespace quelb
