#include "geometry/pair_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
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

// Short segments, each near its own point of a coarse lattice, with a few long
// ones across: blocks of consecutive entries whose boxes are apart from most entries,
// and blocks that touch, as the Blocks scan meets them in a drawing.
std::vector<Segment> SpreadTable(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> cell(0, 7), offset(0, 3), kind(0, 9);
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    if (kind(rng) == 0) {
      s.push_back({float(-1 - offset(rng)), float(cell(rng) * 10), float(80 + offset(rng)),
                   float(cell(rng) * 10 + offset(rng))});
      continue;
    }
    const float x = float(cell(rng) * 10), y = float(cell(rng) * 10);
    s.push_back({x + float(offset(rng)), y + float(offset(rng)), x + float(offset(rng)),
                 y + float(offset(rng))});
  }
  return s;
}

// Every scan gives the same candidate for every entry i, start and end of the run
// (including runs that end inside a step or a block), and every entry it skips is a
// pair that classifies as Apart or SharedEnd: one the pass need not classify.
void ExpectScansAgree(const SegmentTable& table, const std::vector<FilterScan>& scans,
                      PairFilter& filter) {
  filter.Load(table);
  for (int i = 1; i < table.count; ++i) {
    for (int from = i + 1; from <= table.count; ++from) {
      for (int last = from; last <= table.count; last += 3) {
        const int found = filter.NextCandidate(i, from, last, FilterScan::Portable);
        ASSERT_GE(found, from);
        ASSERT_LE(found, last + 1);
        for (FilterScan scan : scans) {
          ASSERT_EQ(filter.NextCandidate(i, from, last, scan), found)
              << "scan " << int(scan) << " i " << i << " from " << from << " last " << last;
        }
        if (from != i + 1) continue;
        for (int j = from; j < found; ++j) {
          const PairKind kind = ClassifyPair(table.Entry(i), table.Entry(j)).kind;
          ASSERT_TRUE(kind == Apart || kind == SharedEnd)
              << "pair " << i << ", " << j << " skipped but kind " << kind;
        }
      }
    }
  }
}

TEST(PairFilterTest, ScansAgreeAndSkipOnlyPairsThatAreNeverCut) {
  const std::vector<FilterScan> scans = PairFilter::Available();
  // The portable scan is the reference the others are held to; each scan is tried once;
  // SSE2 belongs to the x86-64 baseline, so there it must be on the list, and the
  // block level is on it everywhere.
  ASSERT_EQ(scans.front(), FilterScan::Portable);
  ASSERT_EQ(std::set<FilterScan>(scans.begin(), scans.end()).size(), scans.size());
#ifdef __x86_64__
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Sse2) != scans.end());
#endif
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Blocks) != scans.end());
  PairFilter filter;
  for (int seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectScansAgree(TableOf(SmallValueTable(rng, 2 + seed)), scans, filter);
    ExpectScansAgree(TableOf(SpreadTable(rng, 40 + 2 * seed)), scans, filter);
  }
}

// A cut shortens an entry and appends the rest; the block boxes, only ever widened,
// must still hold every entry, so the Blocks scan keeps agreeing after such changes.
TEST(PairFilterTest, BlocksStaySoundWhenEntriesAreShortenedAndAppended) {
  std::mt19937 rng(7);
  SegmentTable table = TableOf(SpreadTable(rng, 60));
  PairFilter filter;
  filter.Load(table);
  for (int step = 0; step < 40; ++step) {
    // Entry k cut at a point inside it: k keeps its first half, the rest is appended.
    const int k = 1 + int(rng() % unsigned(table.count));
    const Segment s = table.Entry(k);
    const Segment first{s.x1, s.y1, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2};
    ++table.count;
    table.Store(table.count, {first.x2, first.y2, s.x2, s.y2});
    table.Store(k, first);
    filter.Refresh(table, k, k);
    filter.Refresh(table, table.count, table.count);
    for (int i = 1; i < table.count; ++i) {
      for (int from = i + 1; from <= table.count; from += 5) {
        ASSERT_EQ(filter.NextCandidate(i, from, table.count, FilterScan::Blocks),
                  filter.NextCandidate(i, from, table.count, FilterScan::Portable))
            << "step " << step << " i " << i << " from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace quelb
