// The splitting pass over every pair of segments in the table.
#pragma once

namespace quelb {

// Cuts every segment of segmentTable where it crosses another, appending the cut-off
// pieces; pieces appended on the way are visited too. A table of fewer than two
// segments is left as it is. A cut that would append entry 3001 raises run-time error
// 9 "Subscript out of range"; a fault of the crossing point computation raises error 6
// or 11. Either leaves the table partly split.
void SplitAll();

}  // namespace quelb
