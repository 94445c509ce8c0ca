#include "geometry/split_all.h"

#include "geometry/classify_pair.h"
#include "geometry/pair_filter.h"
#include "geometry/segment_table.h"
#include "geometry/split_segment.h"

namespace quelb {
namespace {

// The pairs worth classifying, picked over whole runs of j.
PairFilter filter;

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

struct PairIndex {
  int i = 0;
  int j = 0;
  friend bool operator==(const PairIndex&, const PairIndex&) = default;
};

// Skipped pairs change nothing but the working pair's a, b, hit and kind, and the next
// classification overwrites all four, kind only at its end: a fault in the middle of
// it shows the kind of the pair visited before. So when that pair was skipped, its kind
// is put in place first.
void PutKindOfSkippedPair(PairIndex pair, PairIndex lastClassified) {
  if (pair.i == 0 || pair == lastClassified) return;
  workPair.kind = filter.SkippedKind(pair.i, pair.j);
}

// After the pass, the working pair holds its last pair as classifying it left it. A
// skipped pair is not cut, its entries are unchanged since its visit, and it cannot
// fault, so classifying it again gives the same state.
void ReplaySkippedPair(PairIndex pair, PairIndex lastClassified) {
  if (pair == lastClassified) return;
  workPair.a = segmentTable.Entry(pair.i);
  workPair.b = segmentTable.Entry(pair.j);
  ClassifyPair();
}

}  // namespace

// Every pair (i, j), i < j, in the order i = 1, 2, ..., then j = i + 1, i + 2, ..., both
// bounds read from the live count, so pieces appended during a sweep are reached by the
// same sweep and taken as i later. Only pairs that may be cut are classified: the
// filter skips pairs whose boxes are apart (the intersection test rejects them at once)
// and pairs that end as Apart or SharedEnd anyway. Entries that a cut shortens or
// appends are refreshed in the filter at once, so it always sees the current entry i,
// which a cut may have shortened in the middle of its sweep.
void SplitAll() {
  SegmentTable& table = segmentTable;
  // With fewer than two segments there is no pair.
  if (table.count < 2) return;
  filter.Refresh(table, 1, table.count);
  PairIndex lastClassified;
  PairIndex endOfLastSweep;
  for (int i = 1; i <= table.count - 1; ++i) {
    for (int j = filter.NextCandidate(i, i + 1, table.count); j <= table.count;
         j = filter.NextCandidate(i, j + 1, table.count)) {
      PutKindOfSkippedPair(j > i + 1 ? PairIndex{i, j - 1} : endOfLastSweep, lastClassified);
      const int countBefore = table.count;
      CutPair(i, j);
      lastClassified = {i, j};
      if (table.count != countBefore) {
        filter.Refresh(table, i, i);
        filter.Refresh(table, j, j);
        filter.Refresh(table, countBefore + 1, table.count);
      }
    }
    endOfLastSweep = {i, table.count};
  }
  ReplaySkippedPair(endOfLastSweep, lastClassified);
}

}  // namespace quelb
