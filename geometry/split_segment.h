// One cut of the splitting pass.
#pragma once

namespace quelb {

// Cuts table entry s at (workPair.crossX, workPair.crossY): appends the part from the
// crossing point to the former second endpoint as a new last entry, and makes the
// crossing point the second endpoint of entry s. A cut that would append entry 3001
// raises run-time error 9 "Subscript out of range" and changes nothing.
void SplitSegment(int s);

}  // namespace quelb
