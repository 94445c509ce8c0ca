#include "geometry/pair_filter.h"

#include <algorithm>
#include <bit>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUELB_X86_SCANS 1
// The C library's processor record; its declarations use C's _Bool, which GCC
// accepts in C++ and clang does not.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#endif
#endif

namespace quelb {
namespace {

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
// What the scans read of an entry: its endpoints in the table, its box in the filter.
struct Columns {
  const SegmentTable& t;
  const PairFilter::EntryBoxes& b;
};

Columns ColumnsOf(const SegmentTable& t, const PairFilter::EntryBoxes& b) {
  return {t, b};
}

struct Query {
  float x1, y1, x2, y2;
  float smallerX, largerX, smallerY, largerY;
  bool horizontal, vertical;
};

Query QueryFor(const Columns& c, int i) {
  return {.x1 = c.t.x1[i],
          .y1 = c.t.y1[i],
          .x2 = c.t.x2[i],
          .y2 = c.t.y2[i],
          .smallerX = c.b.smallerX[i],
          .largerX = c.b.largerX[i],
          .smallerY = c.b.smallerY[i],
          .largerY = c.b.largerY[i],
          .horizontal = c.t.y1[i] == c.t.y2[i],
          .vertical = c.t.x1[i] == c.t.x2[i]};
}

bool BoxesTouch(const Query& a, const Columns& c, int j) {
  return a.largerX >= c.b.smallerX[j] && a.smallerX <= c.b.largerX[j] &&
         a.largerY >= c.b.smallerY[j] && a.smallerY <= c.b.largerY[j];
}

// Whether (x, y) is an endpoint of entry j: the one test of a shared endpoint, for the
// entry scans and for the blocks' common endpoints alike.
bool IsEndOf(const SegmentTable& c, int j, float x, float y) {
  return (x == c.x1[j] && y == c.y1[j]) || (x == c.x2[j] && y == c.y2[j]);
}

bool NeverCut(const Query& a, const Columns& c, int j) {
  if (a.horizontal && c.t.y1[j] == c.t.y2[j]) return true;
  if (a.vertical && c.t.x1[j] == c.t.x2[j]) return true;
  return IsEndOf(c.t, j, a.x1, a.y1) || IsEndOf(c.t, j, a.x2, a.y2);
}

int ScanPortable(const Columns& c, const Query& a, int from, int last) {
  for (int j = from; j <= last; ++j) {
    if (BoxesTouch(a, c, j) && !NeverCut(a, c, j)) return j;
  }
  return last + 1;
}

#ifdef QUELB_X86_SCANS
// Bit k of a step's mask stands for entry j + k; bits above last are dropped.
unsigned InRange(unsigned mask, int j, int last) {
  const int lanes = last - j + 1;
  return lanes < 32 ? mask & ((1u << lanes) - 1) : mask;
}

// Entry i's box in every lane.
struct Sse2Query {
  __m128 smallerX, largerX, smallerY, largerY;
};

Sse2Query Sse2QueryFor(const Query& a) {
  return {_mm_set1_ps(a.smallerX), _mm_set1_ps(a.largerX), _mm_set1_ps(a.smallerY),
          _mm_set1_ps(a.largerY)};
}

// Boxes j to j + 3 of the EntryBoxes or of the BlockBoxes, which name their columns
// alike.
template <class Boxes>
__m128 Touch4(const Boxes& c, const Sse2Query& q, int j) {
  const __m128 x = _mm_and_ps(_mm_cmpge_ps(q.largerX, _mm_loadu_ps(&c.smallerX[j])),
                              _mm_cmple_ps(q.smallerX, _mm_loadu_ps(&c.largerX[j])));
  const __m128 y = _mm_and_ps(_mm_cmpge_ps(q.largerY, _mm_loadu_ps(&c.smallerY[j])),
                              _mm_cmple_ps(q.smallerY, _mm_loadu_ps(&c.largerY[j])));
  return _mm_and_ps(x, y);
}

// The lanes in which (px, py) is one of the two points: the entry scans' test of a
// shared endpoint, and the blocks' test of a common one.
__m128 IsEnd4(__m128 bx1, __m128 by1, __m128 bx2, __m128 by2, float px, float py) {
  const __m128 x = _mm_set1_ps(px), y = _mm_set1_ps(py);
  return _mm_or_ps(_mm_and_ps(_mm_cmpeq_ps(x, bx1), _mm_cmpeq_ps(y, by1)),
                   _mm_and_ps(_mm_cmpeq_ps(x, bx2), _mm_cmpeq_ps(y, by2)));
}

// Each scan tests the boxes of a whole step first; only a step with a touching box
// pays for the endpoint comparisons. Bit k: the pair of entry i with entry j + k may be
// cut, for the four entries from j.
unsigned Cuttable4(const Columns& c, const Query& a, int j) {
  const __m128 touch = Touch4(c.b, Sse2QueryFor(a), j);
  if (_mm_movemask_ps(touch) == 0) return 0;
  const __m128 bx1 = _mm_loadu_ps(&c.t.x1[j]), by1 = _mm_loadu_ps(&c.t.y1[j]);
  const __m128 bx2 = _mm_loadu_ps(&c.t.x2[j]), by2 = _mm_loadu_ps(&c.t.y2[j]);
  __m128 never =
      _mm_or_ps(IsEnd4(bx1, by1, bx2, by2, a.x1, a.y1), IsEnd4(bx1, by1, bx2, by2, a.x2, a.y2));
  if (a.horizontal) never = _mm_or_ps(never, _mm_cmpeq_ps(by1, by2));
  if (a.vertical) never = _mm_or_ps(never, _mm_cmpeq_ps(bx1, bx2));
  return unsigned(_mm_movemask_ps(_mm_andnot_ps(never, touch)));
}

int ScanSse2(const Columns& c, const Query& a, int from, int last) {
  for (int j = from; j <= last; j += 4) {
    const unsigned mask = InRange(Cuttable4(c, a, j), j, last);
    if (mask != 0) return j + std::countr_zero(mask);
  }
  return last + 1;
}

// The same tests eight entries wide; ordered, non-signalling comparisons give the
// answers of the SSE2 ones. Two steps of eight share one test of their boxes.
struct Avx2Query {
  __m256 smallerX, largerX, smallerY, largerY;
};

// Boxes j to j + 7 of the EntryBoxes or of the BlockBoxes, which name their columns
// alike.
template <class Boxes>
__attribute__((target("avx2"))) __m256 Touch8(const Boxes& c, const Avx2Query& q, int j) {
  const __m256 x =
      _mm256_and_ps(_mm256_cmp_ps(q.largerX, _mm256_loadu_ps(&c.smallerX[j]), _CMP_GE_OQ),
                    _mm256_cmp_ps(q.smallerX, _mm256_loadu_ps(&c.largerX[j]), _CMP_LE_OQ));
  const __m256 y =
      _mm256_and_ps(_mm256_cmp_ps(q.largerY, _mm256_loadu_ps(&c.smallerY[j]), _CMP_GE_OQ),
                    _mm256_cmp_ps(q.smallerY, _mm256_loadu_ps(&c.largerY[j]), _CMP_LE_OQ));
  return _mm256_and_ps(x, y);
}

__attribute__((target("avx2"))) __m256 IsEnd8(__m256 bx1, __m256 by1, __m256 bx2, __m256 by2,
                                              float px, float py) {
  const __m256 x = _mm256_set1_ps(px), y = _mm256_set1_ps(py);
  return _mm256_or_ps(
      _mm256_and_ps(_mm256_cmp_ps(x, bx1, _CMP_EQ_OQ), _mm256_cmp_ps(y, by1, _CMP_EQ_OQ)),
      _mm256_and_ps(_mm256_cmp_ps(x, bx2, _CMP_EQ_OQ), _mm256_cmp_ps(y, by2, _CMP_EQ_OQ)));
}

// The lanes of touch whose pair may be cut, as a mask of eight bits.
__attribute__((target("avx2"))) unsigned Cuttable8(const Columns& c, const Query& a, int j,
                                                   __m256 touch) {
  if (_mm256_testz_ps(touch, touch)) return 0;
  const __m256 bx1 = _mm256_loadu_ps(&c.t.x1[j]), by1 = _mm256_loadu_ps(&c.t.y1[j]);
  const __m256 bx2 = _mm256_loadu_ps(&c.t.x2[j]), by2 = _mm256_loadu_ps(&c.t.y2[j]);
  __m256 never =
      _mm256_or_ps(IsEnd8(bx1, by1, bx2, by2, a.x1, a.y1), IsEnd8(bx1, by1, bx2, by2, a.x2, a.y2));
  if (a.horizontal) never = _mm256_or_ps(never, _mm256_cmp_ps(by1, by2, _CMP_EQ_OQ));
  if (a.vertical) never = _mm256_or_ps(never, _mm256_cmp_ps(bx1, bx2, _CMP_EQ_OQ));
  return unsigned(_mm256_movemask_ps(_mm256_andnot_ps(never, touch)));
}

// Bit k: the pair of entry i with entry j + k may be cut, for the sixteen entries from j.
__attribute__((target("avx2"))) unsigned Cuttable16(const Columns& c, const Avx2Query& q,
                                                    const Query& a, int j) {
  const __m256 low = Touch8(c.b, q, j);
  const __m256 high = Touch8(c.b, q, j + 8);
  const __m256 any = _mm256_or_ps(low, high);
  if (_mm256_testz_ps(any, any)) return 0;
  return Cuttable8(c, a, j, low) | Cuttable8(c, a, j + 8, high) << 8;
}

__attribute__((target("avx2"))) Avx2Query Avx2QueryFor(const Query& a) {
  return {_mm256_set1_ps(a.smallerX), _mm256_set1_ps(a.largerX), _mm256_set1_ps(a.smallerY),
          _mm256_set1_ps(a.largerY)};
}

__attribute__((target("avx2"))) int ScanAvx2(const Columns& c, const Query& a, int from, int last) {
  const Avx2Query q = Avx2QueryFor(a);
  for (int j = from; j <= last; j += 16) {
    const unsigned mask = InRange(Cuttable16(c, q, a, j), j, last);
    if (mask != 0) return j + __builtin_ctz(mask);
  }
  return last + 1;
}

// Whether the processor and the operating system run AVX2 code, and POPCNT (which every
// processor with AVX2 has; the block level counts blocks with it). The C library has
// already asked the processor at start (it picks its own string functions by the
// answer), so its record is read where it offers one; otherwise the compiler's
// run-time check asks the processor itself.
bool ProcessorRunsAvx2() {
#ifdef CPU_FEATURE_ACTIVE
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT);
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
}
#endif

int EntryScan(FilterScan scan, const Columns& c, const Query& a, int from, int last) {
  switch (scan) {
#ifdef QUELB_X86_SCANS
    case FilterScan::Sse2:
      return ScanSse2(c, a, from, last);
    case FilterScan::Avx2:
      return ScanAvx2(c, a, from, last);
#endif
    default:
      return ScanPortable(c, a, from, last);
  }
}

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

#ifdef QUELB_X86_SCANS
unsigned TouchingBlocksSse2(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
  const Sse2Query q = Sse2QueryFor(a);
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 4) {
    mask |= unsigned(_mm_movemask_ps(Touch4(blocks, q, first + k))) << k;
  }
  return mask;
}

__attribute__((target("avx2"))) unsigned TouchingBlocksAvx2(const Query& a,
                                                             const PairFilter::BlockBoxes& blocks,
                                                             int first) {
  const Avx2Query q = Avx2QueryFor(a);
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 8) {
    mask |= unsigned(_mm256_movemask_ps(Touch8(blocks, q, first + k))) << k;
  }
  return mask;
}
#endif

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

#ifdef QUELB_X86_SCANS
unsigned SharingBlocksSse2(const Query& a, const PairFilter::BlockEnds& ends, int first) {
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 4) {
    const int b = first + k;
    const __m128 ex1 = _mm_loadu_ps(&ends.x1[b]), ey1 = _mm_loadu_ps(&ends.y1[b]);
    const __m128 ex2 = _mm_loadu_ps(&ends.x2[b]), ey2 = _mm_loadu_ps(&ends.y2[b]);
    const __m128 shared =
        _mm_or_ps(IsEnd4(ex1, ey1, ex2, ey2, a.x1, a.y1), IsEnd4(ex1, ey1, ex2, ey2, a.x2, a.y2));
    mask |= unsigned(_mm_movemask_ps(shared)) << k;
  }
  return mask;
}

__attribute__((target("avx2"))) unsigned SharingBlocksAvx2(const Query& a,
                                                            const PairFilter::BlockEnds& ends,
                                                            int first) {
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 8) {
    const int b = first + k;
    const __m256 ex1 = _mm256_loadu_ps(&ends.x1[b]), ey1 = _mm256_loadu_ps(&ends.y1[b]);
    const __m256 ex2 = _mm256_loadu_ps(&ends.x2[b]), ey2 = _mm256_loadu_ps(&ends.y2[b]);
    const __m256 shared = _mm256_or_ps(IsEnd8(ex1, ey1, ex2, ey2, a.x1, a.y1),
                                       IsEnd8(ex1, ey1, ex2, ey2, a.x2, a.y2));
    mask |= unsigned(_mm256_movemask_ps(shared)) << k;
  }
  return mask;
}
#endif

// std::popcount without the processor's own instruction (not in the x86-64 baseline)
// is a library call; these few steps are not.
int CountOnes(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x55555555u);
  mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((mask * 0x01010101u) >> 24);
}

// The tests of one width, for the block level: its entry scan, its test of the sixteen
// entries of one block (bit k: entry first + k may be cut; the caller drops the bits
// of entries outside from..last), its block tests, and how it counts the blocks left.
struct PortableWidth {
  static int Entries(const Columns& c, const Query& a, int from, int last) {
    return ScanPortable(c, a, from, last);
  }
  static unsigned Block(const Columns& c, const Query& a, int first) {
    unsigned mask = 0;
    for (int k = 0; k < PairFilter::kBlock; ++k) {
      mask |= unsigned{BoxesTouch(a, c, first + k) && !NeverCut(a, c, first + k)} << k;
    }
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

#ifdef QUELB_X86_SCANS
struct Sse2Width {
  static int Entries(const Columns& c, const Query& a, int from, int last) {
    return ScanSse2(c, a, from, last);
  }
  static unsigned Block(const Columns& c, const Query& a, int first) {
    return Cuttable4(c, a, first) | Cuttable4(c, a, first + 4) << 4 |
           Cuttable4(c, a, first + 8) << 8 | Cuttable4(c, a, first + 12) << 12;
  }
  static unsigned Touching(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
    return TouchingBlocksSse2(a, blocks, first);
  }
  static unsigned Sharing(const Query& a, const PairFilter::BlockEnds& ends, int first) {
    return SharingBlocksSse2(a, ends, first);
  }
  static int Ones(unsigned mask) { return CountOnes(mask); }
};

struct Avx2Width {
  __attribute__((target("avx2"))) static int Entries(const Columns& c, const Query& a, int from,
                                                     int last) {
    return ScanAvx2(c, a, from, last);
  }
  __attribute__((target("avx2"))) static unsigned Block(const Columns& c, const Query& a,
                                                        int first) {
    return Cuttable16(c, Avx2QueryFor(a), a, first);
  }
  __attribute__((target("avx2"))) static unsigned Touching(const Query& a,
                                                           const PairFilter::BlockBoxes& blocks,
                                                           int first) {
    return TouchingBlocksAvx2(a, blocks, first);
  }
  __attribute__((target("avx2"))) static unsigned Sharing(const Query& a,
                                                          const PairFilter::BlockEnds& ends,
                                                          int first) {
    return SharingBlocksAvx2(a, ends, first);
  }
  __attribute__((target("popcnt"))) static int Ones(unsigned mask) {
    return int(_mm_popcnt_u32(mask));
  }
};
#endif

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

template <bool kBoxes, bool kEnds>
BlockScan ScanBlocksPortable(const Columns& c, BlockLevelData blocks, const Query& a, int from,
                             int last) {
  return ScanBlocksIn<PortableWidth, kBoxes, kEnds>(c, blocks, a, from, last);
}

#ifdef QUELB_X86_SCANS
template <bool kBoxes, bool kEnds>
BlockScan ScanBlocksSse2(const Columns& c, BlockLevelData blocks, const Query& a, int from,
                         int last) {
  return ScanBlocksIn<Sse2Width, kBoxes, kEnds>(c, blocks, a, from, last);
}

// Flattened: the block test of sixteen entries is inlined too.
template <bool kBoxes, bool kEnds>
__attribute__((target("avx2,popcnt"), flatten)) BlockScan ScanBlocksAvx2(const Columns& c,
                                                                         BlockLevelData blocks,
                                                                         const Query& a, int from,
                                                                         int last) {
  return ScanBlocksIn<Avx2Width, kBoxes, kEnds>(c, blocks, a, from, last);
}
#endif

// The blocks are tested as wide as the entries are scanned.
template <bool kBoxes, bool kEnds>
BlockScan ScanBlocksWith(const Columns& c, BlockLevelData blocks, FilterScan entryScan,
                         const Query& a, int from, int last) {
  switch (entryScan) {
#ifdef QUELB_X86_SCANS
    case FilterScan::Sse2:
      return ScanBlocksSse2<kBoxes, kEnds>(c, blocks, a, from, last);
    case FilterScan::Avx2:
      return ScanBlocksAvx2<kBoxes, kEnds>(c, blocks, a, from, last);
#endif
    default:
      return ScanBlocksPortable<kBoxes, kEnds>(c, blocks, a, from, last);
  }
}

// Out of line, so that the box level alone stays as compact as it was.
[[gnu::noinline]] BlockScan ScanBlocks(const Columns& c, BlockLevelData blocks, BlockLevel level,
                                       FilterScan entryScan, const Query& a, int from, int last) {
  if (!level.ends) return ScanBlocksWith<true, false>(c, blocks, entryScan, a, from, last);
  if (!level.boxes) return ScanBlocksWith<false, true>(c, blocks, entryScan, a, from, last);
  return ScanBlocksWith<true, true>(c, blocks, entryScan, a, from, last);
}

// The box of entries lo..hi. Which of two equal values (+0 and -0) is kept changes no
// comparison with the box.
struct BlockBox {
  float smallerX, largerX, smallerY, largerY;
};

BlockBox BoxOfEntries(const PairFilter::EntryBoxes& b, int lo, int hi) {
  BlockBox box{b.smallerX[lo], b.largerX[lo], b.smallerY[lo], b.largerY[lo]};
  for (int k = lo + 1; k <= hi; ++k) {
    box.smallerX = std::min(box.smallerX, b.smallerX[k]);
    box.largerX = std::max(box.largerX, b.largerX[k]);
    box.smallerY = std::min(box.smallerY, b.smallerY[k]);
    box.largerY = std::max(box.largerY, b.largerY[k]);
  }
  return box;
}

#ifdef QUELB_X86_SCANS
float SmallestOf(__m128 v) {
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}

float LargestOf(__m128 v) {
  v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}
#endif

// The box of the whole block whose first entry (or lane, for block 0) is first: four
// lanes a step where SSE2 runs (it is in the x86-64 baseline).
BlockBox BoxOfBlock(const PairFilter::EntryBoxes& b, int first) {
#ifdef QUELB_X86_SCANS
  __m128 smallerX = _mm_loadu_ps(b.smallerX + first), largerX = _mm_loadu_ps(b.largerX + first);
  __m128 smallerY = _mm_loadu_ps(b.smallerY + first), largerY = _mm_loadu_ps(b.largerY + first);
  for (int k = first + 4; k < first + PairFilter::kBlock; k += 4) {
    smallerX = _mm_min_ps(smallerX, _mm_loadu_ps(b.smallerX + k));
    largerX = _mm_max_ps(largerX, _mm_loadu_ps(b.largerX + k));
    smallerY = _mm_min_ps(smallerY, _mm_loadu_ps(b.smallerY + k));
    largerY = _mm_max_ps(largerY, _mm_loadu_ps(b.largerY + k));
  }
  return {SmallestOf(smallerX), LargestOf(largerX), SmallestOf(smallerY), LargestOf(largerY)};
#else
  return BoxOfEntries(b, first, first + PairFilter::kBlock - 1);
#endif
}

}  // namespace

void PairFilter::Load(const SegmentTable& table) {
  table_ = &table;
  scan_ = Fastest();
  entryScan_ = FastestEntryScan();
  // Empty boxes, which touch nothing, until their entries widen them.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  std::fill(std::begin(blocks_.smallerX), std::end(blocks_.smallerX), kInfinity);
  std::fill(std::begin(blocks_.smallerY), std::end(blocks_.smallerY), kInfinity);
  std::fill(std::begin(blocks_.largerX), std::end(blocks_.largerX), -kInfinity);
  std::fill(std::begin(blocks_.largerY), std::end(blocks_.largerY), -kInfinity);
  boxes_.smallerX[0] = boxes_.smallerY[0] = kInfinity;
  boxes_.largerX[0] = boxes_.largerY[0] = -kInfinity;
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  for (float* column : {ends_.x1, ends_.y1, ends_.x2, ends_.y2}) {
    std::fill(column, column + kBlockCount, kNone);
  }
  sharingBlocks_ = 0;
  loaded_ = 0;
  blocksPay_ = true;
  blocksTested_ = blocksApart_ = 0;
  // The common endpoints found block by block, cheaper than entry by entry.
  endsKept_ = false;
  Refresh(table, 1, table.count);
  FindAllCommonEnds();
  endsKept_ = true;
}

void PairFilter::Refresh(const SegmentTable& table, int first, int last) {
  const int changedLast = std::min(last, loaded_);  // entries first..changedLast existed
  for (int k = first; k <= last; ++k) {
    boxes_.smallerX[k] = std::min(table.x1[k], table.x2[k]);
    boxes_.largerX[k] = std::max(table.x1[k], table.x2[k]);
    boxes_.smallerY[k] = std::min(table.y1[k], table.y2[k]);
    boxes_.largerY[k] = std::max(table.y1[k], table.y2[k]);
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
  const int block = k / kBlock;
  blocks_.smallerX[block] = std::min(blocks_.smallerX[block], boxes_.smallerX[k]);
  blocks_.largerX[block] = std::max(blocks_.largerX[block], boxes_.largerX[k]);
  blocks_.smallerY[block] = std::min(blocks_.smallerY[block], boxes_.smallerY[k]);
  blocks_.largerY[block] = std::max(blocks_.largerY[block], boxes_.largerY[k]);
}

// A changed entry (the pass only ever shortens one) may leave its block's box wider
// than its entries now reach: the box is made to fit them again. A box kept as it was
// would stay sound but touch more and more entries as the pieces of long segments are
// cut shorter, until it skips nothing.
// A block taken in whole is fitted over all of its lanes: block 0's lane 0, which no
// entry uses, holds the empty box (from Load).
void PairFilter::FitBlock(int block) {
  const int lo = std::max(1, block * kBlock);
  const int hi = std::min(loaded_, block * kBlock + kBlock - 1);
  const BlockBox box = hi == block * kBlock + kBlock - 1 ? BoxOfBlock(boxes_, block * kBlock)
                                                         : BoxOfEntries(boxes_, lo, hi);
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
  const Columns c = ColumnsOf(*table_, boxes_);
  const Query a = QueryFor(c, i);
  if (scan != FilterScan::Blocks) return EntryScan(scan, c, a, from, last);
  const BlockLevel level{.boxes = true, .ends = endsKept_};
  return ScanBlocks(c, {blocks_, ends_}, level, entryScan, a, from, last).found;
}

// After this many block tests, a block level that found fewer than one block in four
// apart (lines through one point, segments spread over the whole drawing) is given up:
// its tests and the upkeep of its boxes would only add to the entry scan's work.
constexpr long kBlockTestsBeforeVerdict = 1024;

int PairFilter::NextCandidate(int i, int from, int last) {
  if (scan_ != FilterScan::Blocks) return NextCandidate(i, from, last, scan_);
  const Columns c = ColumnsOf(*table_, boxes_);
  const Query a = QueryFor(c, i);
  const bool ends = endsKept_ && EndsPay();
  if (!blocksPay_ && !ends) return EntryScan(entryScan_, c, a, from, last);
  const BlockScan scan =
      ends ? ScanBlocks(c, {blocks_, ends_}, {.boxes = blocksPay_, .ends = true}, entryScan_, a,
                        from, last)
           : ScanBlocksWith<true, false>(c, {blocks_, ends_}, entryScan_, a, from, last);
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
#ifdef QUELB_X86_SCANS
  return ProcessorRunsAvx2() ? FilterScan::Avx2 : FilterScan::Sse2;
#else
  return FilterScan::Portable;
#endif
}

std::vector<FilterScan> PairFilter::Available() {
  std::vector<FilterScan> scans{FilterScan::Portable};
#ifdef QUELB_X86_SCANS
  scans.push_back(FilterScan::Sse2);
  if (ProcessorRunsAvx2()) scans.push_back(FilterScan::Avx2);
#endif
  scans.push_back(FilterScan::Blocks);
  return scans;
}

}  // namespace quelb
