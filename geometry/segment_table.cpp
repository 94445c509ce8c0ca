#include "geometry/segment_table.h"

namespace quelb {

SegmentTable segmentTable;
WorkPair workPair;

void ResetSegmentTable() {
  segmentTable = SegmentTable{};
  workPair = WorkPair{};
}

}  // namespace quelb
