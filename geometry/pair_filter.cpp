#include "geometry/pair_filter.h"

#include <algorithm>
#include <limits>

#include "geometry/pair_filter_scans.h"

namespace quelb {

using namespace pair_filter_scans;

namespace pair_filter_scans {
namespace {

// Bit k: block first + k touches entry i's box, for 32 blocks from first (the boxes
// past the last block are empty or stale; the caller masks their bits off). Without
// branches, whose outcome the blocks of a drawing would make unpredictable.
unsigned TouchingBlocksPortable(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
  unsigned mask = 0;
  for (int k = 0; k < 32; ++k) {
    const int b = first + k;
    const bool touches = (a.largerX >= blocks.smallerX[b]) & (a.smallerX <= blocks.largerX[b]) &
                         (a.largerY >= blocks.smallerY[b]) & (a.smallerY <= blocks.largerY[b]);
    mask |= unsigned{touches} << k;
  }
  return mask;
}

// Bit k: an endpoint of entry i is a common endpoint of block first + k, for 32 blocks
// from first (past the last block there is none). The same equalities as IsEndOf, of
// entry i's endpoints with the block's.
unsigned SharingBlocksPortable(const Query& a, const PairFilter::BlockEnds& ends, int first) {
  unsigned mask = 0;
  for (int k = 0; k < 32; ++k) {
    const int b = first + k;
    const auto isEnd = [&](float x, float y) -> bool {
      return ((x == ends.x1[b]) & (y == ends.y1[b])) | ((x == ends.x2[b]) & (y == ends.y2[b]));
    };
    mask |= unsigned{isEnd(a.x1, a.y1) || isEnd(a.x2, a.y2)} << k;
  }
  return mask;
}

// The tests of one width, for the block level: its entry scan, its test of the sixteen
// entries of one block (bit k: entry first + k may be cut; the caller drops the bits
// of entries outside from..last), its block tests, and how it counts the blocks left.
struct PortableWidth {
  static int Entries(const Columns& c, const Query& a, int from, int last) {
    return ScanCells(c, a, from, last);
  }
  static unsigned Block(const Columns& c, const Query& a, int first) {
    unsigned mask = 0;
    for (int k = 0; k < PairFilter::kBlock; ++k) mask |= unsigned{Cuttable(a, c, first + k)} << k;
    return mask;
  }
  static unsigned Touching(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
    return TouchingBlocksPortable(a, blocks, first);
  }
  static unsigned Sharing(const Query& a, const PairFilter::BlockEnds& ends, int first) {
    return SharingBlocksPortable(a, ends, first);
  }
  static int Ones(unsigned mask) { return CountOnes(mask); }
};

template <bool kBoxes, bool kEnds>
BlockScan Blocks(const Columns& c, BlockLevelData blocks, const Query& a, int from, int last) {
  return ScanBlocksIn<PortableWidth, kBoxes, kEnds>(c, blocks, a, from, last);
}

constexpr ScanKernels kPortable = {PortableWidth::Entries, Blocks<true, true>, Blocks<true, false>,
                                   Blocks<false, true>};

}  // namespace

const ScanKernels& PortableKernels() {
  return kPortable;
}

// Where the SSE2 and AVX2 kernels are not built (other processors), there are none.
#ifndef QUELB_PAIR_FILTER_X86
const ScanKernels* Sse2Kernels() {
  return nullptr;
}
const ScanKernels* Avx2Kernels() {
  return nullptr;
}
#endif
#ifndef QUELB_PAIR_FILTER_SIMD128
const ScanKernels* Simd128Kernels() {
  return nullptr;
}
#endif

}  // namespace pair_filter_scans

namespace {

// The kernels of a scan that tests entry by entry.
const ScanKernels& KernelsFor(FilterScan scan) {
  const ScanKernels* kernels = nullptr;
  if (scan == FilterScan::Avx2) kernels = Avx2Kernels();
  if (scan == FilterScan::Sse2) kernels = Sse2Kernels();
  if (scan == FilterScan::Simd128) kernels = Simd128Kernels();
  return kernels != nullptr ? *kernels : PortableKernels();
}

// Out of line, so that the box level alone stays as compact as it was.
[[gnu::noinline]] BlockScan ScanBlocks(const Columns& c, BlockLevelData blocks, BlockLevel level,
                                       const ScanKernels& kernels, const Query& a, int from,
                                       int last) {
  if (!level.ends) return kernels.blocksBoxes(c, blocks, a, from, last);
  if (!level.boxes) return kernels.blocksEnds(c, blocks, a, from, last);
  return kernels.blocksBoth(c, blocks, a, from, last);
}

// The box of entries lo..hi. Which of two equal values (+0 and -0) is kept changes no
// comparison with the box.
BlockBox BoxOfEntries(const SegmentTable& t, int lo, int hi) {
  BlockBox box{std::min(t.x1[lo], t.x2[lo]), std::max(t.x1[lo], t.x2[lo]),
               std::min(t.y1[lo], t.y2[lo]), std::max(t.y1[lo], t.y2[lo])};
  for (int k = lo + 1; k <= hi; ++k) {
    box.smallerX = std::min({box.smallerX, t.x1[k], t.x2[k]});
    box.largerX = std::max({box.largerX, t.x1[k], t.x2[k]});
    box.smallerY = std::min({box.smallerY, t.y1[k], t.y2[k]});
    box.largerY = std::max({box.largerY, t.y1[k], t.y2[k]});
  }
  return box;
}

// The box of the whole block whose first entry is first: four lanes a step where the
// SSE2 kernels are built (SSE2 is in the x86-64 baseline) or the 128-bit SIMD ones.
BlockBox BoxOfBlock(const SegmentTable& t, int first) {
#if defined(QUELB_PAIR_FILTER_X86)
  return BoxOfBlockSse2(t, first);
#elif defined(QUELB_PAIR_FILTER_SIMD128)
  return BoxOfBlockSimd128(t, first);
#else
  return BoxOfEntries(t, first, first + PairFilter::kBlock - 1);
#endif
}

}  // namespace

void PairFilter::Load(const SegmentTable& table) {
  table_ = &table;
  scan_ = Fastest();
  entryScan_ = FastestEntryScan();
  kernels_ = &KernelsFor(entryScan_);
  // Empty boxes, which touch nothing, until their entries widen them.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  std::fill(std::begin(blocks_.smallerX), std::end(blocks_.smallerX), kInfinity);
  std::fill(std::begin(blocks_.smallerY), std::end(blocks_.smallerY), kInfinity);
  std::fill(std::begin(blocks_.largerX), std::end(blocks_.largerX), -kInfinity);
  std::fill(std::begin(blocks_.largerY), std::end(blocks_.largerY), -kInfinity);
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  for (float* column : {ends_.x1, ends_.y1, ends_.x2, ends_.y2}) {
    std::fill(column, column + kBlockCount, kNone);
  }
  sharingBlocks_ = 0;
  loaded_ = 0;
  blocksPay_ = true;
  blocksTested_ = blocksApart_ = 0;
  grid_.Cut(table);
  // The common endpoints found block by block, cheaper than entry by entry.
  endsKept_ = false;
  Refresh(table, 1, table.count);
  FindAllCommonEnds();
  endsKept_ = true;
}

void PairFilter::Refresh(const SegmentTable& table, int first, int last) {
  const int changedLast = std::min(last, loaded_);  // entries first..changedLast existed
  for (int k = first; k <= last; ++k) {
    const CellGrid::Rect r = grid_.RectOf(table.x1[k], table.y1[k], table.x2[k], table.y2[k]);
    rects_.x0[k] = r.x0;
    rects_.x1[k] = r.x1;
    rects_.y0[k] = r.y0;
    rects_.y1[k] = r.y1;
    if (blocksPay_ && k > changedLast) WidenBlock(k);
  }
  const int loadedBefore = loaded_;
  loaded_ = std::max(loaded_, last);
  if (endsKept_) KeepCommonEnds(first, last, changedLast, loadedBefore);
  if (!blocksPay_) return;
  for (int block = first / kBlock; first <= changedLast && block <= changedLast / kBlock; ++block) {
    FitBlock(block);
  }
}

// A new entry widens its block's box to take it in.
void PairFilter::WidenBlock(int k) {
  const SegmentTable& t = *table_;
  const int block = k / kBlock;
  blocks_.smallerX[block] = std::min({blocks_.smallerX[block], t.x1[k], t.x2[k]});
  blocks_.largerX[block] = std::max({blocks_.largerX[block], t.x1[k], t.x2[k]});
  blocks_.smallerY[block] = std::min({blocks_.smallerY[block], t.y1[k], t.y2[k]});
  blocks_.largerY[block] = std::max({blocks_.largerY[block], t.y1[k], t.y2[k]});
}

// A changed entry (the pass only ever shortens one) may leave its block's box wider
// than its entries now reach: the box is made to fit them again. A box kept as it was
// would stay sound but touch more and more entries as the pieces of long segments are
// cut shorter, until it skips nothing.
// A block taken in whole is fitted over all of its lanes at once (block 0's lane 0 is
// entry 0, which is not the block's).
void PairFilter::FitBlock(int block) {
  const int lo = std::max(1, block * kBlock);
  const int hi = std::min(loaded_, block * kBlock + kBlock - 1);
  const BlockBox box = lo == block * kBlock && hi == lo + kBlock - 1
                           ? BoxOfBlock(*table_, lo)
                           : BoxOfEntries(*table_, lo, hi);
  blocks_.smallerX[block] = box.smallerX;
  blocks_.largerX[block] = box.largerX;
  blocks_.smallerY[block] = box.smallerY;
  blocks_.largerY[block] = box.largerY;
}

// Entry k, just copied, keeps of its block's common endpoints those it has. The first
// entry of a block gives it both of its endpoints; an appended entry can only take
// common endpoints away. A changed entry that has none of them may have made new ones
// (a cut at the point where the block's other entries end), and any such is one of its
// own endpoints: those are tried against the block's other entries.
// Out of line: most passes do not keep common endpoints, and Refresh runs at every cut.
[[gnu::noinline]] void PairFilter::KeepCommonEnds(int first, int last, int changedLast,
                                                  int loadedBefore) {
  // The entries in order, each seeing those before it as loaded.
  for (int k = first; k <= last; ++k) {
    KeepCommonEnds(k, k > changedLast, std::max(loadedBefore, k - 1));
  }
}

void PairFilter::KeepCommonEnds(int k, bool appended, int loadedBefore) {
  const SegmentTable& t = *table_;
  const int block = k / kBlock;
  if (appended && loadedBefore < std::max(1, block * kBlock)) {
    SetCommonEnds(block, true, t.x1[k], t.y1[k], true, t.x2[k], t.y2[k]);
    return;
  }
  const float x1 = ends_.x1[block], y1 = ends_.y1[block];
  const float x2 = ends_.x2[block], y2 = ends_.y2[block];
  const bool first = IsEndOf(t, k, x1, y1), second = IsEndOf(t, k, x2, y2);
  if (first || second || appended) {
    SetCommonEnds(block, first, x1, y1, second, x2, y2);
  } else {
    FindCommonEnds(block, k, std::max(loadedBefore, k));
  }
}

// Entries up to loaded are the block's.
void PairFilter::FindCommonEnds(int block, int k, int loaded) {
  const SegmentTable& t = *table_;
  const int lo = std::max(1, block * kBlock);
  const int hi = std::min(loaded, block * kBlock + kBlock - 1);
  bool first = true, second = true;
  for (int m = lo; m <= hi && (first || second); ++m) {
    if (m == k) continue;
    first = first && IsEndOf(t, m, t.x1[k], t.y1[k]);
    second = second && IsEndOf(t, m, t.x2[k], t.y2[k]);
  }
  SetCommonEnds(block, first, t.x1[k], t.y1[k], second, t.x2[k], t.y2[k]);
}

// The points whose flag is false are stored as NaN; the count of blocks with a common
// endpoint follows.
void PairFilter::SetCommonEnds(int block, bool first, float x1, float y1, bool second, float x2,
                               float y2) {
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  const bool had = ends_.x1[block] == ends_.x1[block] || ends_.x2[block] == ends_.x2[block];
  ends_.x1[block] = first ? x1 : kNone;
  ends_.y1[block] = first ? y1 : kNone;
  ends_.x2[block] = second ? x2 : kNone;
  ends_.y2[block] = second ? y2 : kNone;
  sharingBlocks_ += int(first || second) - int(had);
}

// The common endpoints are tested once a quarter of the blocks has one; below that they
// would rarely skip a block (a drawing's pieces share endpoints in pairs, not in whole
// blocks), and their test and upkeep would only add to the work.
bool PairFilter::EndsPay() const {
  return 4 * sharingBlocks_ >= loaded_ / kBlock + 1;
}

void PairFilter::FindAllCommonEnds() {
  for (int block = 0; block <= loaded_ / kBlock; ++block) {
    const int first = std::max(1, block * kBlock);
    if (first <= loaded_) FindCommonEnds(block, first, loaded_);
  }
}

// At the start of sweep i (the pass calls it): common endpoints that no longer pay stop
// being kept; while they are not kept, they are found afresh at sweeps 2, 16, 128 and
// 1024 (lines through one point share it only once the first sweep has cut them
// there) and kept from then on if they pay.
void PairFilter::StartSweep(int i) {
  if (!endsKept_ && ((i & (i - 1)) != 0 || std::countr_zero(unsigned(i)) % 3 != 1)) return;
  if (!endsKept_) FindAllCommonEnds();
  endsKept_ = EndsPay();
}

int PairFilter::NextCandidate(int i, int from, int last, FilterScan scan) const {
  return NextCandidate(i, from, last, scan, entryScan_);
}

int PairFilter::NextCandidate(int i, int from, int last, FilterScan scan,
                              FilterScan entryScan) const {
  const Columns c = ColumnsOf(*table_, rects_);
  const Query a = QueryFor(c, i);
  if (scan == FilterScan::Portable) return ScanPortable(c, a, from, last);
  if (scan != FilterScan::Blocks) return KernelsFor(scan).entries(c, a, from, last);
  const BlockLevel level{.boxes = true, .ends = endsKept_};
  return ScanBlocks(c, {blocks_, ends_}, level, KernelsFor(entryScan), a, from, last).found;
}

// After this many block tests, a block level that found fewer than one block in four
// apart (lines through one point, segments spread over the whole drawing) is given up:
// its tests and the upkeep of its boxes would only add to the entry scan's work.
constexpr long kBlockTestsBeforeVerdict = 1024;

int PairFilter::NextCandidate(int i, int from, int last) {
  if (scan_ != FilterScan::Blocks) return NextCandidate(i, from, last, scan_);
  const Columns c = ColumnsOf(*table_, rects_);
  const Query a = QueryFor(c, i);
  const bool ends = endsKept_ && EndsPay();
  if (!blocksPay_ && !ends) return kernels_->entries(c, a, from, last);
  const BlockScan scan = ends ? ScanBlocks(c, {blocks_, ends_}, {.boxes = blocksPay_, .ends = true},
                                           *kernels_, a, from, last)
                              : kernels_->blocksBoxes(c, {blocks_, ends_}, a, from, last);
  blocksTested_ += scan.tested;
  blocksApart_ += scan.apart;
  if (blocksTested_ >= kBlockTestsBeforeVerdict && 4 * blocksApart_ < blocksTested_) {
    blocksPay_ = false;
  }
  return scan.found;
}

FilterScan PairFilter::Fastest() {
  return FilterScan::Blocks;
}

// Without a list, so that Load allocates nothing.
FilterScan PairFilter::FastestEntryScan() {
  if (Avx2Kernels() != nullptr) return FilterScan::Avx2;
  if (Sse2Kernels() != nullptr) return FilterScan::Sse2;
  if (Simd128Kernels() != nullptr) return FilterScan::Simd128;
  return FilterScan::Cells;
}

std::vector<FilterScan> PairFilter::Available() {
  std::vector<FilterScan> scans{FilterScan::Portable, FilterScan::Cells};
  if (Sse2Kernels() != nullptr) scans.push_back(FilterScan::Sse2);
  if (Avx2Kernels() != nullptr) scans.push_back(FilterScan::Avx2);
  if (Simd128Kernels() != nullptr) scans.push_back(FilterScan::Simd128);
  scans.push_back(FilterScan::Blocks);
  return scans;
}

}  // namespace quelb
