// Which pairs of table entries the splitting pass has to classify at all.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/pair_filter_cells.h"
#include "geometry/segment_table.h"

namespace quelb {

namespace pair_filter_scans {
struct ScanKernels;
}  // namespace pair_filter_scans

// Ways of scanning the table for candidates; every one gives the same answers.
enum class FilterScan {
  Portable,  // plain loop over the boxes and endpoints, one entry at a time
  Cells,     // the same after a test of the rectangles of cells, one entry at a time
  Sse2,      // rectangles sixteen entries a step, boxes four (x86-64 baseline)
  Avx2,      // rectangles 32 entries a step, boxes eight, where the processor has it
  Simd128,   // rectangles sixteen entries a step, boxes four (WebAssembly's 128-bit SIMD)
  Blocks,    // whole blocks of entries skipped by their common box or by an endpoint
             // that every one of them shares with entry i, the rest entry by entry with
             // the fastest of the scans above
};

// The pairs of table entries that the pass must classify: those whose boxes overlap or
// touch, that share no endpoint, and that are not both horizontal or both vertical.
// Every other pair classifies as Apart or SharedEnd without being cut. The filter
// reads the endpoints (and from them the boxes) in the table that Load was given,
// which must outlive its use; the pass refreshes an entry here whenever a cut changes
// or appends it.
//
// The filter's own record of each entry is a rectangle of cells, four bytes: Load cuts
// the drawing's box into a grid of 256 by 256 cells (pair_filter_cells.h), and two
// entries whose boxes overlap or touch have rectangles that overlap. The entry scans
// test 16 or 32 rectangles a step and test boxes and endpoints only where they
// overlap, so that in a drawing of short pieces (lines cut many times) most entries
// are passed over at a fraction of the cost of their boxes.
//
// Over the entries lies a second level: one box for each block of kBlock consecutive
// entries, holding the boxes of all of them. An appended entry widens its block's box;
// a changed one makes it fit its entries again. A block whose box is apart from entry
// i's holds no candidate, and the Blocks scan passes over it in one test.
//
// Each block also keeps up to two common endpoints: points that are an endpoint of every
// entry of the block, by the same float equality with which the entry scan finds a
// shared endpoint. Float equality is an equivalence on the values other than NaN (+0
// and -0 are one class), and NaN equals nothing; so an endpoint of entry i equal to a
// block's common endpoint is, pair by pair, a shared endpoint of every entry of the
// block, and the Blocks scan passes over it too (lines through one point, once they are
// cut there). A changed or appended entry drops the common endpoints it does not have;
// a changed one that has none of them looks for new ones among its own.
class PairFilter {
 public:
  static constexpr int kBlock = 16;

  // Takes the table's entries 1 to count, their block boxes made afresh.
  void Load(const SegmentTable& table);
  // Takes entries first to last of the table given to Load again, and their blocks'
  // boxes and common endpoints.
  void Refresh(const SegmentTable& table, int first, int last);

  // The first entry j in from..last whose pair with entry i may be cut, or last + 1
  // when there is none. Entries i and from..last must be current.
  // The pass's form: the Blocks scan, with the block boxes given up for the rest of the
  // pass (until the next Load) once they have been seen to skip too few blocks (they
  // are then no longer kept), and the common endpoints kept and tested only while
  // enough blocks have one (looked for afresh now and then while they are not).
  int NextCandidate(int i, int from, int last);
  // The pass's call at the start of sweep i, before its first NextCandidate: whether
  // the common endpoints are kept (and tested) from here on.
  void StartSweep(int i);
  // One given scan; Blocks needs the block boxes kept (always so, unless the pass's
  // form gave them up), and tests the common endpoints where they are kept (always so,
  // unless the pass's form found them not to pay).
  int NextCandidate(int i, int from, int last, FilterScan scan) const;
  // The Blocks scan with its blocks, and the entries of the blocks it keeps, tested as
  // the given entry scan tests them (the pass's form and the call above use the
  // fastest; for tests).
  int NextCandidate(int i, int from, int last, FilterScan scan, FilterScan entryScan) const;

  // The fastest scan this processor runs, and every scan it runs (for tests).
  static FilterScan Fastest();
  static std::vector<FilterScan> Available();
  // The fastest scan that tests entry by entry.
  static FilterScan FastestEntryScan();

  // Room for a whole last step of sixteen past entry 3000; the lanes above `last` are
  // masked off.
  static constexpr int kColumnLength = SegmentTable::kColumnLength;

  // Each entry's rectangle of cells, with room for a whole last step of 32 past entry
  // 3000.
  static constexpr int kRectLength = SegmentTable::kCapacity + 1 + 32;
  struct CellRects {
    alignas(64) std::uint8_t x0[kRectLength];
    alignas(64) std::uint8_t x1[kRectLength];
    alignas(64) std::uint8_t y0[kRectLength];
    alignas(64) std::uint8_t y1[kRectLength];
  };

  // Room for a whole last step of 32 blocks past the last one.
  static constexpr int kBlockCount = kColumnLength / kBlock + 1 + 32;
  struct BlockBoxes {
    alignas(64) float smallerX[kBlockCount];
    alignas(64) float largerX[kBlockCount];
    alignas(64) float smallerY[kBlockCount];
    alignas(64) float largerY[kBlockCount];
  };
  // A block's two common endpoints (x1, y1) and (x2, y2); NaN where there is none, which
  // equals nothing.
  struct BlockEnds {
    alignas(64) float x1[kBlockCount];
    alignas(64) float y1[kBlockCount];
    alignas(64) float x2[kBlockCount];
    alignas(64) float y2[kBlockCount];
  };

 private:
  void WidenBlock(int k);
  void FitBlock(int block);
  void KeepCommonEnds(int first, int last, int changedLast, int loadedBefore);
  void KeepCommonEnds(int k, bool appended, int loadedBefore);
  void FindCommonEnds(int block, int k, int loaded);
  void SetCommonEnds(int block, bool first, float x1, float y1, bool second, float x2, float y2);
  bool EndsPay() const;
  void FindAllCommonEnds();

  // All zeros until Load sets them, so that a filter at namespace scope lies in the
  // zeroed memory that the program starts with: no constructor writes its pages at
  // start, and its image takes no room in the program file.
  const SegmentTable* table_ = nullptr;
  CellGrid grid_;
  CellRects rects_ = {};
  BlockBoxes blocks_ = {};
  BlockEnds ends_ = {};
  int sharingBlocks_ = 0;  // blocks with a common endpoint
  bool endsKept_ = false;  // whether the common endpoints follow the entries
  int loaded_ = 0;         // the highest entry taken since Load
  FilterScan scan_ = FilterScan::Portable;
  FilterScan entryScan_ = FilterScan::Portable;
  const pair_filter_scans::ScanKernels* kernels_ = nullptr;  // entryScan_'s, picked at Load
  // Since Load: whether the block level still pays, and the blocks it has tested and
  // found apart.
  bool blocksPay_ = false;
  long blocksTested_ = 0;
  long blocksApart_ = 0;
};

}  // namespace quelb
