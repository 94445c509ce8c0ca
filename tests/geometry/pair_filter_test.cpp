#include "geometry/pair_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "geometry/classify_pair.h"
#include "geometry/segment_table.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::TableOf;

// Coordinates from a handful of values, -0 among them: touching boxes, shared endpoints,
// horizontal, vertical and zero-length segments are common.
std::vector<Segment> SmallValueTable(std::mt19937& rng, int n) {
  const float values[] = {-0.0f, 0, 1, 2, 3, 2.5f};
  std::uniform_int_distribution<int> pick(0, 5);
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    s.push_back({values[pick(rng)], values[pick(rng)], values[pick(rng)], values[pick(rng)]});
  }
  return s;
}

// Every scan gives the same candidate for every entry i, start and end of the run
// (including runs that end inside a step), and every entry it skips is a pair that
// classifies as Apart or SharedEnd: one the pass need not classify.
TEST(PairFilterTest, ScansAgreeAndSkipOnlyPairsThatAreNeverCut) {
  const std::vector<FilterScan> scans = PairFilter::Available();
  // The portable scan is the reference the others are held to; each scan is tried once;
  // SSE2 belongs to the x86-64 baseline, so there it must be on the list.
  ASSERT_EQ(scans.front(), FilterScan::Portable);
  ASSERT_EQ(std::set<FilterScan>(scans.begin(), scans.end()).size(), scans.size());
#ifdef __x86_64__
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Sse2) != scans.end());
#endif
  PairFilter filter;
  for (int seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(seed);
    const SegmentTable table = TableOf(SmallValueTable(rng, 2 + seed));
    filter.Refresh(table, 1, table.count);
    for (int i = 1; i < table.count; ++i) {
      for (int from = i + 1; from <= table.count; ++from) {
        for (int last = from; last <= table.count; last += 3) {
          const int found = filter.NextCandidate(i, from, last, FilterScan::Portable);
          ASSERT_GE(found, from);
          ASSERT_LE(found, last + 1);
          for (FilterScan scan : scans) {
            ASSERT_EQ(filter.NextCandidate(i, from, last, scan), found)
                << "scan " << int(scan) << " seed " << seed << " i " << i << " from " << from
                << " last " << last;
          }
          if (from != i + 1) continue;
          for (int j = from; j < found; ++j) {
            const PairKind kind = ClassifyPair(table.Entry(i), table.Entry(j)).kind;
            ASSERT_TRUE(kind == Apart || kind == SharedEnd)
                << "seed " << seed << " pair " << i << ", " << j << " skipped but kind " << kind;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quelb
