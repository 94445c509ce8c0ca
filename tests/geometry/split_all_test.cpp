#include "geometry/split_all.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/segment_table.h"
#include "support/plain_split_pass.h"
#include "support/test_run.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::ErrorOf;
using testing::ExpectTable;
using testing::PlainSplitPass;
using testing::Split;
using testing::TableOf;

struct PassRow {
  const char* what;
  std::vector<Segment> before;
  std::vector<Segment> after;
};

const PassRow kPassRows[] = {
    {"apart: unchanged", {{0, 0, 1, 1}, {2, 0, 3, 5}}, {{0, 0, 1, 1}, {2, 0, 3, 5}}},
    {"one crossing inside both",
     {{0, 0, 4, 4}, {0, 4, 4, 0}},
     {{0, 0, 2, 2}, {0, 4, 2, 2}, {2, 2, 4, 4}, {2, 2, 4, 0}}},
    {"b ends on a", {{0, 0, 4, 0}, {2, 0, 2, 3}}, {{0, 0, 2, 0}, {2, 0, 2, 3}, {2, 0, 4, 0}}},
    {"a ends on b", {{0, 0, 2, 2}, {0, 4, 4, 0}}, {{0, 0, 2, 2}, {0, 4, 2, 2}, {2, 2, 4, 0}}},
    // The shortened entry 1 no longer reaches x = 3: that cut is found later, between
    // entry 3 and the piece appended as entry 4.
    {"shortened entry tested in the rest of its sweep",
     {{0, 0, 6, 0}, {1, -1, 1, 1}, {3, -1, 3, 1}},
     {{0, 0, 1, 0},
      {1, -1, 1, 0},
      {3, -1, 3, 0},
      {1, 0, 3, 0},
      {1, 0, 1, 1},
      {3, 0, 3, 1},
      {3, 0, 6, 0}}},
    {"three lines through one point",
     {{0, 0, 4, 4}, {0, 4, 4, 0}, {0, 2, 4, 2}},
     {{0, 0, 2, 2}, {0, 4, 2, 2}, {0, 2, 2, 2}, {2, 2, 4, 4}, {2, 2, 4, 0}, {2, 2, 4, 2}}},
    // Appended pieces are reached as j by the same sweep: entry 1 is cut by 2, its
    // shortened self by 3, and the piece of 2 that it leaves crosses 3 in a later sweep.
    {"pieces reached by the sweep that made them",
     {{0, 0, 8, 0}, {6, -1, 6, 1}, {2, -1, 2, 1}},
     {{0, 0, 2, 0},
      {6, -1, 6, 0},
      {2, -1, 2, 0},
      {6, 0, 8, 0},
      {6, 0, 6, 1},
      {2, 0, 6, 0},
      {2, 0, 2, 1}}},
    {"no segments", {}, {}},
    {"one segment", {{0, 0, 4, 4}}, {{0, 0, 4, 4}}},
};

TEST(SplitAllTest, TablesBeforeAndAfter) {
  for (const PassRow& row : kPassRows) {
    SCOPED_TRACE(row.what);
    SegmentTable table = TableOf(row.before);
    Split(table);
    ExpectTable(table, row.after);
    // The steps as written give the same tables.
    table = TableOf(row.before);
    PlainSplitPass(table);
    ExpectTable(table, row.after);
  }
}

// The error names the pair the pass was at, each entry with its input line; the pieces
// of the cut keep the lines of the segments they were cut from.
TEST(SplitAllTest, FaultEndsThePassWithTheTablePartlySplit) {
  const testing::TestRun run;
  const struct {
    std::vector<Segment> before;
    PairContext pair;
    std::vector<Segment> after;
    std::vector<int> lines;
  } rows[] = {
      // Entries 1 and 2 cross first; then entry 1's sweep meets the collinear entry 3.
      {{{0, 0, 4, 4}, {0, 4, 4, 0}, {1, 1, 3, 3}},
       {1, 3, 10, 30},
       {{0, 0, 2, 2}, {0, 4, 2, 2}, {1, 1, 3, 3}, {2, 2, 4, 4}, {2, 2, 4, 0}},
       {10, 20, 30, 10, 20}},
      // Entry 1 is cut by entry 2; its piece (entry 4) overlaps entry 3 on their
      // sloping line, which the sweep of entry 3 finds.
      {{{0, 0, 4, 4}, {0, 4, 4, 0}, {3, 3, 5, 5}},
       {3, 4, 30, 10},
       {{0, 0, 2, 2}, {0, 4, 2, 2}, {3, 3, 5, 5}, {2, 2, 4, 4}, {2, 2, 4, 0}},
       {10, 20, 30, 10, 20}},
  };
  for (const auto& row : rows) {
    SegmentTable table = TableOf(row.before);
    for (int i = 1; i <= table.count; ++i) table.line[i] = 10 * i;
    SetProgramStep({0x1F6A, 0x0250});
    try {
      Split(table);
      ADD_FAILURE() << "no run-time error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.word(), Error::Overflow);
      EXPECT_EQ(error.where(), (CodeLocation{0x1F6A, 0x0250}));
      const PairContext& pair = error.pair();
      EXPECT_EQ((std::vector<int>{pair.first, pair.second, pair.firstLine, pair.secondLine}),
                (std::vector<int>{row.pair.first, row.pair.second, row.pair.firstLine,
                                  row.pair.secondLine}));
    }
    ExpectTable(table, row.after);
    EXPECT_EQ(std::vector<int>(table.line + 1, table.line + 1 + table.count), row.lines);
  }
}

// h horizontal and v vertical lines that all cross: h + v entries grow to h + v + 2hv.
std::vector<Segment> Grid(int h, int v) {
  std::vector<Segment> lines;
  for (int k = 0; k < h; ++k) lines.push_back({-1, float(k), float(v), float(k)});
  for (int k = 0; k < v; ++k) lines.push_back({float(k), -1, float(k), float(h)});
  return lines;
}

TEST(SplitAllTest, TableGrowsToItsCapacityAndNoFurther) {
  // 8 + 176 + 2 * 8 * 176 = 3000 entries: the table is exactly full.
  SegmentTable table = TableOf(Grid(8, 176));
  Split(table);
  EXPECT_EQ(table.count, 3000);

  // 11 + 130 + 2 * 11 * 130 = 3001: the last crossing fills entry 3000 with the rest
  // of one line and finds no room for the rest of the other.
  table = TableOf(Grid(11, 130));
  EXPECT_EQ(ErrorOf([&] { Split(table); }), Error::SubscriptOutOfRange);
  EXPECT_EQ(table.count, 3000);
}

}  // namespace
}  // namespace quelb
