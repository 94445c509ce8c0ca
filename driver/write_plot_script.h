// The writing phase: a run's segment table as the plot script "TEMP.TXT".
#pragma once

#include "channels/channel_table.h"
#include "geometry/segment_table.h"

namespace quelb {

// Writes "hd", twenty records (a colour line and a coordinate line each, for table
// entries 1 to 20 whatever the count) and "lc2": always 42 lines, on a channel of the
// run's channels.
void WritePlotScript(ChannelTable& channels, const SegmentTable& table);

}  // namespace quelb
