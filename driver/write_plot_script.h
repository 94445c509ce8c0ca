// The writing phase: the segment table as the plot script "TEMP.TXT".
#pragma once

namespace quelb {

// Writes "hd", twenty records (a colour line and a coordinate line each, for table
// entries 1 to 20 whatever the count) and "lc2": always 42 lines.
void WritePlotScript();

}  // namespace quelb
