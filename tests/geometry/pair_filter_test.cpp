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

// Runs of segments that end at one centre, written as +0 or -0 (rays outwards and
// inwards), of lines through it, whose cut at their midpoint ends them there, and of
// short segments off it; now and then one entry of a run is a segment whose box holds
// the centre but whose ends miss it. Whole blocks share the centre, or another point,
// as an endpoint, and lose it to a single entry.
std::vector<Segment> FanTable(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> step(-3, 3), kindOf(0, 3), runLength(6, 24), odd(0, 11);
  const auto zero = [&] { return rng() % 2 ? 0.0f : -0.0f; };
  std::vector<Segment> s;
  while (int(s.size()) < n) {
    const int kind = kindOf(rng);
    for (int left = runLength(rng); left > 0 && int(s.size()) < n; --left) {
      const float dx = float(step(rng)), dy = float(step(rng));
      if (odd(rng) == 0) {
        s.push_back({-1, 2, 2, -1});
      } else if (kind == 0) {
        s.push_back({zero(), zero(), dx, dy});
      } else if (kind == 1) {
        s.push_back({dx, dy, zero(), zero()});
      } else if (kind == 2) {
        s.push_back({-dx, -dy, dx, dy});
      } else {
        s.push_back({5, 5, 5 + dx, 5 + dy});
      }
    }
  }
  return s;
}

// Short segments over a box a hundred times their length, so that most rectangles of
// cells lie apart; now and then one just beside the last, whose rectangle shares a cell
// with it though their boxes lie apart, one that touches it end to end, and one far
// away that stretches the grid of cells, so that the other entries crowd into a few.
std::vector<Segment> ShortPiecesTable(std::mt19937& rng, int n) {
  std::uniform_real_distribution<float> where(0, 100), step(-1, 1);
  std::uniform_int_distribution<int> kind(0, 19);
  std::vector<Segment> s{{where(rng), where(rng), where(rng), where(rng)}};
  while (int(s.size()) < n) {
    const Segment last = s.back();
    const float x = where(rng), y = where(rng);
    switch (kind(rng)) {
      case 0:
        s.push_back({std::max(last.x1, last.x2) + 0.01f, last.y1, std::max(last.x1, last.x2) + 0.5f,
                     last.y2});
        break;
      case 1:
        s.push_back({last.x2, last.y2, last.x2 + step(rng), last.y2 + step(rng)});
        break;
      case 2:
        s.push_back({1e6f, -1e6f, 1e6f + step(rng), -1e6f});
        break;
      default:
        s.push_back({x, y, x + step(rng), y + step(rng)});
        break;
    }
  }
  return s;
}

// Every scan gives the same candidate for every entry i, start and end of the run
// (including runs that end inside a step or a block), the Blocks scan over each entry
// scan (each has its own copy of the block level), and every entry it skips is a pair
// that classifies as Apart or SharedEnd: one the pass need not classify.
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
          if (scan == FilterScan::Blocks) continue;
          ASSERT_EQ(filter.NextCandidate(i, from, last, FilterScan::Blocks, scan), found)
              << "blocks over scan " << int(scan) << " i " << i << " from " << from << " last "
              << last;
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
  // SSE2 belongs to the x86-64 baseline, so there it must be on the list, as must the
  // 128-bit SIMD scan in WebAssembly built with it; the cells and the block level are
  // on it everywhere.
  ASSERT_EQ(scans.front(), FilterScan::Portable);
  ASSERT_EQ(std::set<FilterScan>(scans.begin(), scans.end()).size(), scans.size());
#ifdef __x86_64__
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Sse2) != scans.end());
#endif
#ifdef __wasm_simd128__
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Simd128) != scans.end());
  ASSERT_EQ(PairFilter::FastestEntryScan(), FilterScan::Simd128);
#endif
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Cells) != scans.end());
  ASSERT_TRUE(std::find(scans.begin(), scans.end(), FilterScan::Blocks) != scans.end());
  PairFilter filter;
  for (int seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectScansAgree(TableOf(SmallValueTable(rng, 2 + seed)), scans, filter);
    ExpectScansAgree(TableOf(SpreadTable(rng, 40 + 2 * seed)), scans, filter);
    ExpectScansAgree(TableOf(FanTable(rng, 40 + seed)), scans, filter);
    ExpectScansAgree(TableOf(ShortPiecesTable(rng, 60 + seed)), scans, filter);
  }
}

// A cut shortens an entry and appends the rest; the block boxes must still hold every
// entry, and a block's common endpoint must go when a cut takes it from one of its
// entries (an inward ray cut at its midpoint) or when an appended piece lacks it, and
// may come when a cut ends an entry there (a line through the centre), so the Blocks
// scan keeps agreeing after such changes; and each changed or appended entry's
// rectangle of cells must follow, also where a cut point lies outside the box over
// which Load cut the grid (the edge cells take it), so the entry scans keep agreeing.
// Forty cuts of random entries of a table of sixty, each followed by the refresh the
// pass makes; after each, every scan agrees with the portable one everywhere.
void ExpectScansAgreeThroughCuts(std::vector<Segment> (*generate)(std::mt19937&, int),
                                 unsigned seed) {
  std::mt19937 rng(seed);
  SegmentTable table = TableOf(generate(rng, 60));
  PairFilter filter;
  filter.Load(table);
  for (int step = 0; step < 40; ++step) {
    // Entry k cut at a point inside it (or, one time in four, far beyond the drawing):
    // k keeps its first part, the rest is appended.
    const int k = 1 + int(rng() % unsigned(table.count));
    const Segment s = table.Entry(k);
    const bool outside = rng() % 4 == 0;
    const float x = outside ? 5000.0f : (s.x1 + s.x2) / 2;
    const float y = outside ? -7000.0f : (s.y1 + s.y2) / 2;
    ++table.count;
    table.Store(table.count, {x, y, s.x2, s.y2});
    table.Store(k, {s.x1, s.y1, x, y});
    filter.Refresh(table, k, k);
    filter.Refresh(table, table.count, table.count);
    for (int i = 1; i < table.count; ++i) {
      for (int from = i + 1; from <= table.count; from += 5) {
        const int found = filter.NextCandidate(i, from, table.count, FilterScan::Portable);
        for (FilterScan scan : PairFilter::Available()) {
          ASSERT_EQ(filter.NextCandidate(i, from, table.count, scan), found)
              << "step " << step << " i " << i << " from " << from << " scan " << int(scan);
          if (scan == FilterScan::Blocks) continue;
          ASSERT_EQ(filter.NextCandidate(i, from, table.count, FilterScan::Blocks, scan), found)
              << "step " << step << " i " << i << " from " << from << " blocks over scan "
              << int(scan);
        }
      }
    }
  }
}

TEST(PairFilterTest, ScansStaySoundWhenEntriesAreShortenedAndAppended) {
  struct Case {
    const char* name;
    std::vector<Segment> (*generate)(std::mt19937&, int);
  };
  for (const Case& c : {Case{"spread", SpreadTable}, Case{"fan", FanTable},
                        Case{"short pieces", ShortPiecesTable}}) {
    for (unsigned seed : {7u, 8u, 9u}) {
      SCOPED_TRACE(::testing::Message() << c.name << " seed " << seed);
      ExpectScansAgreeThroughCuts(c.generate, seed);
      if (HasFailure()) return;
    }
  }
}

// Block 1 (entries 16 to 31) holds sixteen copies of one segment, so both its endpoints
// are common, the first written as -0 in every other copy; entry 1 shares the second.
// A cut that keeps only the first endpoint of entry 20 must take the second from the
// block, so that entry 20, no longer sharing an endpoint with entry 1, is found.
TEST(PairFilterTest, BlockLosesACommonEndpointToACut) {
  std::vector<Segment> s{{4, 4, 0, 2}};
  for (int k = 2; k <= 15; ++k) s.push_back({float(100 + k), 100, float(100 + k), 101});
  for (int k = 16; k <= 31; ++k) {
    s.push_back(k % 2 ? Segment{-0.0f, -0.0f, 4, 4} : Segment{0, 0, 4, 4});
  }
  SegmentTable table = TableOf(s);
  PairFilter filter;
  filter.Load(table);
  EXPECT_EQ(filter.NextCandidate(1, 2, 31, FilterScan::Blocks), 32);
  ++table.count;
  table.Store(32, {2, 2, 4, 4});
  table.Store(20, {0, 0, 2, 2});
  filter.Refresh(table, 20, 20);
  filter.Refresh(table, 32, 32);
  for (FilterScan scan : PairFilter::Available()) {
    EXPECT_EQ(filter.NextCandidate(1, 2, 32, scan), 20) << "scan " << int(scan);
  }
}

}  // namespace
}  // namespace quelb
