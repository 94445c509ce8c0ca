#include "geometry/split_segment.h"

#include "errors/run_time_error.h"

namespace quelb {

void SplitSegment(SegmentTable& table, int s, CrossingPoint p) {
  if (table.count == SegmentTable::kCapacity) RaiseRunTimeError(Error::SubscriptOutOfRange);
  // count first: an entry above count is given no values (only the zeros that
  // WriteAhead writes a step past it).
  table.count = static_cast<std::int16_t>(table.count + 1);
  const int m = table.count;
  table.WriteAhead();
  table.x2[m] = table.x2[s];
  table.y2[m] = table.y2[s];
  table.x1[m] = p.crossX;
  table.y1[m] = p.crossY;
  table.line[m] = table.line[s];
  table.x2[s] = p.crossX;
  table.y2[s] = p.crossY;
}

}  // namespace quelb
