// The splitting pass written straight from its steps, pair by pair with no box filter:
// the reference that the fast pass is checked and timed against.
#pragma once

#include <cstdint>

#include "geometry/classify_pair.h"
#include "geometry/segment_table.h"
#include "geometry/split_segment.h"

namespace quelb::testing {

// Runs the pass on segmentTable and gives the number of pairs it classified.
inline std::int64_t PlainSplitPass() {
  SegmentTable& table = segmentTable;
  std::int64_t pairs = 0;
  if (table.count < 2) return pairs;
  int i = 1;
  for (;;) {
    int j = i + 1;
    for (;;) {
      workPair.a = table.Entry(i);
      workPair.b = table.Entry(j);
      ClassifyPair();
      ++pairs;
      if (workPair.kind == SplitA || workPair.kind == SplitBoth) SplitSegment(i);
      if (workPair.kind == SplitB || workPair.kind == SplitBoth) SplitSegment(j);
      // Both exits compare with the count as it stands now, pieces appended included.
      if (j == table.count) break;
      ++j;
    }
    if (i == table.count - 1) break;
    ++i;
  }
  return pairs;
}

}  // namespace quelb::testing
