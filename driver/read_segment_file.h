// The reading phase: "VKT_TEMP.TXT" into the segment table.
#pragma once

namespace quelb {

// Appends one segment per coordinate line (a line whose first byte is a blank) to
// segmentTable, endpoints ordered so that x1 <= x2; closes the file at its end.
void ReadSegmentFile();

}  // namespace quelb
