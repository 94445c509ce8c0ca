// The pair filter's scans, as its files share them: what a scan reads of an entry,
// the tests of one entry, the block level written once for every width, and the table
// of one instruction set's kernels that Load picks. Only the pair filter's own files
// (pair_filter*.cpp) include this.
#pragma once

#include <algorithm>
#include <bit>

#include "geometry/pair_filter.h"
#include "geometry/pair_filter_cells.h"

namespace quelb::pair_filter_scans {

// The table holds no NaN, so plain float comparisons give the same answers as
// CompareReals on the exact extended widenings, and +0 equals -0 in both.
//
// Boxes: the extent steps of the intersection test reject a pair when the larger value
// of a is less than both values of b, or the smaller greater than both; so a pair
// passes exactly when larger(a) >= smaller(b) and smaller(a) <= larger(b) on both axes.
// Which of two equal values (+0 and -0) min and max keep changes no comparison.
//
// A common endpoint makes a pair SharedEnd, or Apart when the intersection test rejects
// it first; two horizontal or two vertical segments are always Apart. Neither is cut.
// What the scans read of an entry: its rectangle of cells in the filter, then its
// endpoints in the table, its box taken from them on the way (a copy of the boxes
// would add 48 KB to the pages a run touches).
struct Columns {
  const SegmentTable& t;
  const PairFilter::CellRects& r;
};

inline Columns ColumnsOf(const SegmentTable& t, const PairFilter::CellRects& r) {
  return {t, r};
}

struct Query {
  float x1, y1, x2, y2;
  float smallerX, largerX, smallerY, largerY;
  CellGrid::Rect cells;
  bool horizontal, vertical;
};

inline Query QueryFor(const Columns& c, int i) {
  const float x1 = c.t.x1[i], y1 = c.t.y1[i], x2 = c.t.x2[i], y2 = c.t.y2[i];
  return {.x1 = x1,
          .y1 = y1,
          .x2 = x2,
          .y2 = y2,
          .smallerX = std::min(x1, x2),
          .largerX = std::max(x1, x2),
          .smallerY = std::min(y1, y2),
          .largerY = std::max(y1, y2),
          .cells = {c.r.x0[i], c.r.x1[i], c.r.y0[i], c.r.y1[i]},
          .horizontal = y1 == y2,
          .vertical = x1 == x2};
}

// Whether the rectangles of cells of entry i and entry j overlap: always so when their
// boxes do (pair_filter_cells.h).
inline bool CellsMeet(const Query& a, const Columns& c, int j) {
  return a.cells.x0 <= c.r.x1[j] && c.r.x0[j] <= a.cells.x1 && a.cells.y0 <= c.r.y1[j] &&
         c.r.y0[j] <= a.cells.y1;
}

inline bool BoxesTouch(const Query& a, const Columns& c, int j) {
  return a.largerX >= std::min(c.t.x1[j], c.t.x2[j]) &&
         a.smallerX <= std::max(c.t.x1[j], c.t.x2[j]) &&
         a.largerY >= std::min(c.t.y1[j], c.t.y2[j]) &&
         a.smallerY <= std::max(c.t.y1[j], c.t.y2[j]);
}

// Whether (x, y) is an endpoint of entry j: the one test of a shared endpoint, for the
// entry scans and for the blocks' common endpoints alike.
inline bool IsEndOf(const SegmentTable& c, int j, float x, float y) {
  return (x == c.x1[j] && y == c.y1[j]) || (x == c.x2[j] && y == c.y2[j]);
}

inline bool NeverCut(const Query& a, const Columns& c, int j) {
  if (a.horizontal && c.t.y1[j] == c.t.y2[j]) return true;
  if (a.vertical && c.t.x1[j] == c.t.x2[j]) return true;
  return IsEndOf(c.t, j, a.x1, a.y1) || IsEndOf(c.t, j, a.x2, a.y2);
}

// The plain scan, the reference of every other: boxes and endpoints alone.
inline int ScanPortable(const Columns& c, const Query& a, int from, int last) {
  for (int j = from; j <= last; ++j) {
    if (BoxesTouch(a, c, j) && !NeverCut(a, c, j)) return j;
  }
  return last + 1;
}

// The cells first, one entry at a time.
inline bool Cuttable(const Query& a, const Columns& c, int j) {
  return CellsMeet(a, c, j) && BoxesTouch(a, c, j) && !NeverCut(a, c, j);
}
inline int ScanCells(const Columns& c, const Query& a, int from, int last) {
  for (int j = from; j <= last; ++j) {
    if (Cuttable(a, c, j)) return j;
  }
  return last + 1;
}

// Bit k of a step's mask stands for entry j + k; bits above last are dropped.
inline unsigned InRange(unsigned mask, int j, int last) {
  const int lanes = last - j + 1;
  return lanes < 32 ? mask & ((1u << lanes) - 1) : mask;
}

// std::popcount without the processor's own instruction (not in the x86-64 baseline)
// is a library call; these few steps are not.
inline int CountOnes(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x55555555u);
  mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((mask * 0x01010101u) >> 24);
}

// Blocks apart from entry i's box, and blocks with a common endpoint that is also one of
// entry i's, are passed over, 32 blocks tested at a time, and each of the other blocks
// is tested entry by entry. Where most blocks are left (segments spread over
// the whole drawing) the block tests would only add to the entry scan's work: a group
// in which half of the blocks or more are left sends the rest of the run to the entry
// scan at once. Either test may be left out (boxes no longer kept, too few blocks with
// a common endpoint); the tally counts the box tests only, and comes back with the
// candidate.
struct BlockScan {
  int found;
  int tested;
  int apart;
};

struct BlockLevel {
  bool boxes = true;
  bool ends = true;
};

struct BlockLevelData {
  const PairFilter::BlockBoxes& boxes;
  const PairFilter::BlockEnds& ends;
};

// One copy for each width and each choice of tests, so that the box level alone runs
// without the branches and the registers of the other test. Inlined into a function
// compiled for its width (below), so that the width's tests are inlined into it in turn.
template <class Width, bool kBoxes, bool kEnds>
[[gnu::always_inline]] inline BlockScan ScanBlocksIn(const Columns& c, BlockLevelData blocks,
                                                     const Query& a, int from, int last) {
  constexpr int kBlock = PairFilter::kBlock;
  const int lastBlock = last / kBlock;
  int tested = 0, apart = 0;
  int found = last + 1;
  for (int group = from / kBlock; group <= lastBlock; group += 32) {
    // The groups before held no candidate.
    const int j = std::max(from, group * kBlock);
    const int n = std::min(32, lastBlock - group + 1);
    const unsigned inRange = n < 32 ? (1u << n) - 1 : ~0u;
    unsigned mask = inRange;
    int left = n;
    if constexpr (kBoxes) {
      mask = Width::Touching(a, blocks.boxes, group) & inRange;
      left = Width::Ones(mask);
      tested += n;
      apart += n - left;
    }
    if constexpr (kEnds) {
      mask &= ~Width::Sharing(a, blocks.ends, group);
      left = Width::Ones(mask);
    }
    if (2 * left >= n) {
      found = Width::Entries(c, a, j, last);
      break;
    }
    // Bit k of a block's test stands for entry block * kBlock + k; those below j and
    // above last are dropped.
    for (; mask != 0; mask &= mask - 1) {
      const int first = (group + std::countr_zero(mask)) * kBlock;
      unsigned lanes = Width::Block(c, a, first);
      if (first < j) lanes &= ~0u << (j - first);
      if (last - first < kBlock - 1) lanes &= (1u << (last - first + 1)) - 1;
      if (lanes != 0) {
        found = first + std::countr_zero(lanes);
        break;
      }
    }
    if (found <= last) break;
  }
  return {found, tested, apart};
}

// One instruction set's scans: the entry scan (cells first, then boxes and endpoints),
// and the block level with both of its tests, with the boxes only and with the common
// endpoints only.
struct ScanKernels {
  int (*entries)(const Columns& c, const Query& a, int from, int last);
  BlockScan (*blocksBoth)(const Columns& c, BlockLevelData blocks, const Query& a, int from,
                          int last);
  BlockScan (*blocksBoxes)(const Columns& c, BlockLevelData blocks, const Query& a, int from,
                           int last);
  BlockScan (*blocksEnds)(const Columns& c, BlockLevelData blocks, const Query& a, int from,
                          int last);
};

// The kernels of each instruction set: the portable ones always; the SSE2 ones where
// they are built (x86-64, whose baseline has SSE2); the AVX2 ones where they are built
// and the processor and the operating system run them; the 128-bit SIMD ones where they
// are built (WebAssembly, compiled with them throughout); else null.
const ScanKernels& PortableKernels();
const ScanKernels* Sse2Kernels();
const ScanKernels* Avx2Kernels();
const ScanKernels* Simd128Kernels();

// The box of the sixteen entries of the block whose first entry is first, four lanes a
// step; SSE2 and 128-bit SIMD kernels only.
struct BlockBox {
  float smallerX, largerX, smallerY, largerY;
};
BlockBox BoxOfBlockSse2(const SegmentTable& t, int first);
BlockBox BoxOfBlockSimd128(const SegmentTable& t, int first);

}  // namespace quelb::pair_filter_scans
