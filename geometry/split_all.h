// The splitting pass over every pair of segments in the table.
#pragma once

namespace quelb {

// Cuts every segment of segmentTable where it crosses another, appending the cut-off
// pieces; pieces appended on the way are visited too.
void SplitAll();

}  // namespace quelb
