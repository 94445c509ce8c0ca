// The splitting pass over every pair of segments in a table.
#pragma once

#include "geometry/pair_filter.h"
#include "geometry/segment_table.h"

namespace quelb {

// Cuts every segment of the table where it crosses another, appending the cut-off
// pieces; pieces appended on the way are visited too. A table of fewer than two
// segments is left as it is. A cut that would append entry 3001 raises run-time error
// 9 "Subscript out of range"; a fault of the crossing point computation raises error 6
// or 11. Either leaves the table partly split, the failing pair as it stood, and the
// error names that pair (RunTimeError::pair). The filter is the pass's own working
// store (it holds a box for every entry: the run keeps it, out of the stack).
void SplitAll(SegmentTable& table, PairFilter& filter);

// Classifies entries i and j and cuts them as the kind says; with SplitBoth the rest
// of i is appended before the rest of j.
void CutPair(SegmentTable& table, int i, int j);

}  // namespace quelb
