#include "geometry/split_all.h"

#include "geometry/box_filter.h"
#include "geometry/classify_pair.h"
#include "geometry/segment_table.h"
#include "geometry/split_segment.h"

namespace quelb {
namespace {

// Entry i goes into a, entry j into b, and the pair is cut as it classifies; with
// SplitBoth the rest of a is appended before the rest of b.
void CutPair(int i, int j) {
  workPair.a = segmentTable.Entry(i);
  workPair.b = segmentTable.Entry(j);
  ClassifyPair();
  switch (workPair.kind) {
    case SplitA:
      SplitSegment(i);
      break;
    case SplitB:
      SplitSegment(j);
      break;
    case SplitBoth:
      SplitSegment(i);
      SplitSegment(j);
      break;
    case Apart:
    case SharedEnd:
      break;
  }
}

}  // namespace

// Every pair (i, j), i < j, in the order i = 1, 2, ..., then j = i + 1, i + 2, ..., both
// bounds read from the live count, so pieces appended during a sweep are reached by the
// same sweep and taken as i later. Pairs whose boxes are apart would only be copied
// into the working pair and classified Apart, so the box filter skips them; the filter
// reads entry i afresh after every cut, since a cut may have shortened it.
void SplitAll() {
  SegmentTable& table = segmentTable;
  // With fewer than two segments there is no pair.
  if (table.count < 2) return;
  int lastI = 0;
  int lastJ = 0;
  for (int i = 1; i <= table.count - 1; ++i) {
    for (int j = NextBoxCandidate(table, i, i + 1, table.count); j <= table.count;
         j = NextBoxCandidate(table, i, j + 1, table.count)) {
      CutPair(i, j);
      lastI = i;
      lastJ = j;
    }
  }
  // The pass leaves the working pair as its last pair, (count - 1, count), made it;
  // when the filter skipped that pair, it holds those two entries, rejected.
  if (lastI != table.count - 1 || lastJ != table.count) {
    workPair.a = table.Entry(table.count - 1);
    workPair.b = table.Entry(table.count);
    workPair.hit = 0;
    workPair.kind = Apart;
  }
}

}  // namespace quelb
