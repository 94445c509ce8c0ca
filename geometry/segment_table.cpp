/*
 * Defines one shared segment table and a reset that zeroes it.
 */
#include "geometry/segment_table.h"

namespace quelb {

SegmentTable segmentTable;

void ResetSegmentTable() {
  // Overwrites every entry, where Clear stops at count.
  segmentTable = SegmentTable{};
}

}  // namespace quelb
