// The pair filter's spatial index: which entries' rectangles of cells may overlap entry
// i's, 64 entries a step and whatever the size of the rectangles, without reading the
// entries themselves. Only the pair filter (pair_filter*.cpp) uses it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "geometry/pair_filter_cells.h"
#include "geometry/segment_table.h"

namespace quelb {

// The grid's 256 columns taken eight at a time are 32 bands, and its rows likewise. For
// each band b and each group of 64 entries ("row", entries 64 w to 64 w + 63) the index
// holds two masks, bit k for entry 64 w + k: whether the entry's columns of cells reach
// into band b, and whether its rows of cells do. The entries whose bands overlap entry
// i's on both axes are then the union of the masks of i's columns' bands, intersected
// with the union of the masks of its rows' bands, a few loads for 64 entries where
// entry i is short. A band of a cell never decreases as the cell grows, so rectangles
// of cells that overlap lie in overlapping bands: no entry that the scans would find
// is missing, and the scan tests each entry it holds on its rectangle, box and
// endpoints.
//
// An entry that changes leaves the bands of its former rectangle and joins those of
// its new one: the pass cuts most pieces while they are long, from long segments, and
// the masks of their former rectangles would soon hold every entry. Rows are cleared
// at Clear as far as they were used, so that a filter at namespace scope touches no
// more of its pages than the table reaches.
class BandIndex {
 public:
  static constexpr int kBands = 32;
  static constexpr int kCellsPerBand = CellGrid::kCells / kBands;
  static constexpr int kRows = (SegmentTable::kCapacity + 1 + 63) / 64;

  struct Query {
    int x0, x1, y0, y1;  // bands
  };

  static Query QueryOf(CellGrid::Rect r) {
    return {r.x0 / kCellsPerBand, r.x1 / kCellsPerBand, r.y0 / kCellsPerBand,
            r.y1 / kCellsPerBand};
  }
  // How many masks a row's test of q loads.
  static int LoadsOf(const Query& q) { return q.x1 - q.x0 + 1 + q.y1 - q.y0 + 1; }

  void Clear() {
    std::fill(rows_, rows_ + rowsUsed_, Row{});
    rowsUsed_ = 0;
  }

  // Entry k, new to the index, joins the bands that its rectangle of cells r reaches.
  void Add(int k, CellGrid::Rect r) {
    Mark(k, QueryOf(r), std::uint64_t{1} << (k % 64));
    rowsUsed_ = std::max(rowsUsed_, k / 64 + 1);
  }
  // Entry k, whose rectangle was `before`, now has the rectangle r.
  void Move(int k, CellGrid::Rect before, CellGrid::Rect r) {
    const Query from = QueryOf(before), to = QueryOf(r);
    if (from.x0 == to.x0 && from.x1 == to.x1 && from.y0 == to.y0 && from.y1 == to.y1) return;
    Mark(k, from, 0);
    Mark(k, to, std::uint64_t{1} << (k % 64));
  }

  // Bit k: entry 64 w + k reaches bands that overlap q's on both axes. Rows past those
  // used hold nothing.
  std::uint64_t Meeting(int w, const Query& q) const {
    const Row& row = rows_[w];
    std::uint64_t x = 0, y = 0;
    for (int b = q.x0; b <= q.x1; ++b) x |= row.x[b];
    for (int b = q.y0; b <= q.y1; ++b) y |= row.y[b];
    return x & y;
  }

 private:
  struct Row {
    std::uint64_t x[kBands];
    std::uint64_t y[kBands];
  };

  // Entry k's bit in the masks of q's bands set to `bit` (its bit, or 0).
  void Mark(int k, const Query& q, std::uint64_t bit) {
    Row& row = rows_[k / 64];
    const std::uint64_t others = ~(std::uint64_t{1} << (k % 64));
    for (int b = q.x0; b <= q.x1; ++b) row.x[b] = (row.x[b] & others) | bit;
    for (int b = q.y0; b <= q.y1; ++b) row.y[b] = (row.y[b] & others) | bit;
  }

  // All zeros until Add sets them, as the rest of the filter.
  Row rows_[kRows] = {};
  int rowsUsed_ = 0;
};

}  // namespace quelb
