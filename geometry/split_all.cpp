#include "geometry/split_all.h"

#include "errors/run_time_error.h"
#include "numeric/extended.h"
#include "geometry/classify_pair.h"
#include "geometry/split_segment.h"

namespace quelb {

namespace {

template <typename Real>
void CutPairIn(SegmentTable& table, int i, int j) {
  const PairClassification pair = ClassifyPairIn<Real>(table.Entry(i), table.Entry(j));
  if (pair.kind == SplitA || pair.kind == SplitBoth) SplitSegment(table, i, pair.cross);
  if (pair.kind == SplitB || pair.kind == SplitBoth) SplitSegment(table, j, pair.cross);
}

// The sweeps of SplitAll in one arithmetic, picked once for the pass. The pair under
// way is added to an error on its way out (the handler costs nothing until one comes).
template <typename Real>
void Sweeps(SegmentTable& table, PairFilter& filter) {
  int i = 1;
  int j = 0;
  try {
    for (; i <= table.count - 1; ++i) {
      filter.StartSweep(i);
      for (j = filter.NextCandidate(i, i + 1, table.count); j <= table.count;
           j = filter.NextCandidate(i, j + 1, table.count)) {
        const int countBefore = table.count;
        CutPairIn<Real>(table, i, j);
        if (table.count != countBefore) {
          filter.Refresh(table, i, i);
          filter.Refresh(table, j, j);
          filter.Refresh(table, countBefore + 1, table.count);
        }
      }
    }
  } catch (RunTimeError& error) {
    error.SetPair({i, j, table.line[i], table.line[j]});
    throw;
  }
}

}  // namespace

void CutPair(SegmentTable& table, int i, int j) {
  WithActiveArithmetic([&]<typename Real>() { CutPairIn<Real>(table, i, j); });
}

// Every pair (i, j), i < j, in the order i = 1, 2, ..., then j = i + 1, i + 2, ..., both
// bounds read from the live count, so pieces appended during a sweep are reached by the
// same sweep and taken as i later. Only the filter's candidates are classified: the
// pairs it skips (boxes apart, a shared endpoint, both horizontal or both vertical)
// classify as Apart or SharedEnd, which cut nothing. Entries that a cut shortens or
// appends are refreshed in the filter at once, so it always sees the current entry i,
// which a cut may have shortened in the middle of its sweep.
void SplitAll(SegmentTable& table, PairFilter& filter) {
  // With fewer than two segments there is no pair.
  if (table.count < 2) return;
  table.WriteAhead();
  filter.Load(table);
  WithActiveArithmetic([&]<typename Real>() { Sweeps<Real>(table, filter); });
}

}  // namespace quelb
