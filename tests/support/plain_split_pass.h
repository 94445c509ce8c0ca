// The splitting pass written straight from its steps, pair by pair with no box filter:
// the reference that the fast pass is checked and timed against.
#pragma once

#include <cstdint>

#include "geometry/segment_table.h"
#include "geometry/split_all.h"

namespace quelb::testing {

// Runs the pass on the table and gives the number of pairs it classified.
inline std::int64_t PlainSplitPass(SegmentTable& table) {
  std::int64_t pairs = 0;
  if (table.count < 2) return pairs;
  int i = 1;
  for (;;) {
    int j = i + 1;
    for (;;) {
      CutPair(table, i, j);
      ++pairs;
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
