// The pair filter's SSE2 kernels, the rectangles of cells sixteen entries a step and the
// boxes four: SSE2 is in the x86-64 baseline, so they run on every processor this file
// is built for.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "geometry/pair_filter_scans.h"

namespace quelb::pair_filter_scans {
namespace {

// Entry i's box in every lane, and its rectangle of cells in every byte.
struct Sse2Query {
  __m128 smallerX, largerX, smallerY, largerY;
  __m128i x0, x1, y0, y1;
};

Sse2Query Sse2QueryFor(const Query& a) {
  return {_mm_set1_ps(a.smallerX),          _mm_set1_ps(a.largerX),
          _mm_set1_ps(a.smallerY),          _mm_set1_ps(a.largerY),
          _mm_set1_epi8(char(a.cells.x0)), _mm_set1_epi8(char(a.cells.x1)),
          _mm_set1_epi8(char(a.cells.y0)), _mm_set1_epi8(char(a.cells.y1))};
}

// Bit k: the rectangle of entry j + k overlaps entry i's, for the sixteen entries from
// j. Bytes are unsigned: a <= b where max(a, b) equals b.
unsigned CellsMeet16(const Columns& c, const Sse2Query& q, int j) {
  const auto load = [j](const std::uint8_t* column) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + j));
  };
  const auto atMost = [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_max_epu8(a, b), b); };
  const __m128i x = _mm_and_si128(atMost(q.x0, load(c.r.x1)), atMost(load(c.r.x0), q.x1));
  const __m128i y = _mm_and_si128(atMost(q.y0, load(c.r.y1)), atMost(load(c.r.y0), q.y1));
  return unsigned(_mm_movemask_epi8(_mm_and_si128(x, y)));
}

// Block boxes j to j + 3.
__m128 Touch4(const PairFilter::BlockBoxes& c, const Sse2Query& q, int j) {
  const __m128 x = _mm_and_ps(_mm_cmpge_ps(q.largerX, _mm_loadu_ps(&c.smallerX[j])),
                              _mm_cmple_ps(q.smallerX, _mm_loadu_ps(&c.largerX[j])));
  const __m128 y = _mm_and_ps(_mm_cmpge_ps(q.largerY, _mm_loadu_ps(&c.smallerY[j])),
                              _mm_cmple_ps(q.smallerY, _mm_loadu_ps(&c.largerY[j])));
  return _mm_and_ps(x, y);
}

// The boxes of four entries, from their endpoints.
__m128 TouchEnds4(const Sse2Query& q, __m128 bx1, __m128 by1, __m128 bx2, __m128 by2) {
  const __m128 x = _mm_and_ps(_mm_cmpge_ps(q.largerX, _mm_min_ps(bx1, bx2)),
                              _mm_cmple_ps(q.smallerX, _mm_max_ps(bx1, bx2)));
  const __m128 y = _mm_and_ps(_mm_cmpge_ps(q.largerY, _mm_min_ps(by1, by2)),
                              _mm_cmple_ps(q.smallerY, _mm_max_ps(by1, by2)));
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
unsigned Cuttable4(const Columns& c, const Sse2Query& q, const Query& a, int j) {
  const __m128 bx1 = _mm_loadu_ps(&c.t.x1[j]), by1 = _mm_loadu_ps(&c.t.y1[j]);
  const __m128 bx2 = _mm_loadu_ps(&c.t.x2[j]), by2 = _mm_loadu_ps(&c.t.y2[j]);
  const __m128 touch = TouchEnds4(q, bx1, by1, bx2, by2);
  if (_mm_movemask_ps(touch) == 0) return 0;
  __m128 never =
      _mm_or_ps(IsEnd4(bx1, by1, bx2, by2, a.x1, a.y1), IsEnd4(bx1, by1, bx2, by2, a.x2, a.y2));
  if (a.horizontal) never = _mm_or_ps(never, _mm_cmpeq_ps(by1, by2));
  if (a.vertical) never = _mm_or_ps(never, _mm_cmpeq_ps(bx1, bx2));
  return unsigned(_mm_movemask_ps(_mm_andnot_ps(never, touch)));
}

// The entries of cells (a step of sixteen from j) whose pair may be cut: the boxes and
// endpoints of each four with an overlapping rectangle.
unsigned CuttableAmong16(const Columns& c, const Sse2Query& q, const Query& a, int j,
                         unsigned cells) {
  unsigned mask = 0;
  for (int k = 0; k < 16; k += 4) {
    if (((cells >> k) & 15) != 0) mask |= Cuttable4(c, q, a, j + k) << k;
  }
  return mask & cells;
}

int ScanSse2(const Columns& c, const Query& a, int from, int last) {
  const Sse2Query q = Sse2QueryFor(a);
  for (int j = from; j <= last; j += 16) {
    const unsigned cells = InRange(CellsMeet16(c, q, j), j, last);
    if (cells == 0) continue;
    const unsigned mask = CuttableAmong16(c, q, a, j, cells);
    if (mask != 0) return j + std::countr_zero(mask);
  }
  return last + 1;
}

unsigned TouchingBlocksSse2(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
  const Sse2Query q = Sse2QueryFor(a);
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 4) {
    mask |= unsigned(_mm_movemask_ps(Touch4(blocks, q, first + k))) << k;
  }
  return mask;
}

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

struct Sse2Width {
  static int Entries(const Columns& c, const Query& a, int from, int last) {
    return ScanSse2(c, a, from, last);
  }
  static unsigned Block(const Columns& c, const Query& a, int first) {
    const Sse2Query q = Sse2QueryFor(a);
    const unsigned cells = CellsMeet16(c, q, first);
    return cells != 0 ? CuttableAmong16(c, q, a, first, cells) : 0;
  }
  static unsigned Touching(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
    return TouchingBlocksSse2(a, blocks, first);
  }
  static unsigned Sharing(const Query& a, const PairFilter::BlockEnds& ends, int first) {
    return SharingBlocksSse2(a, ends, first);
  }
  static int Ones(unsigned mask) { return CountOnes(mask); }
};

template <bool kBoxes, bool kEnds>
BlockScan Blocks(const Columns& c, BlockLevelData blocks, const Query& a, int from, int last) {
  return ScanBlocksIn<Sse2Width, kBoxes, kEnds>(c, blocks, a, from, last);
}

constexpr ScanKernels kSse2 = {Sse2Width::Entries, Blocks<true, true>, Blocks<true, false>,
                               Blocks<false, true>};

float SmallestOf(__m128 v) {
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}

float LargestOf(__m128 v) {
  v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}
}  // namespace

const ScanKernels* Sse2Kernels() {
  return &kSse2;
}

BlockBox BoxOfBlockSse2(const SegmentTable& t, int first) {
  __m128 x1 = _mm_loadu_ps(t.x1 + first), x2 = _mm_loadu_ps(t.x2 + first);
  __m128 y1 = _mm_loadu_ps(t.y1 + first), y2 = _mm_loadu_ps(t.y2 + first);
  __m128 smallerX = _mm_min_ps(x1, x2), largerX = _mm_max_ps(x1, x2);
  __m128 smallerY = _mm_min_ps(y1, y2), largerY = _mm_max_ps(y1, y2);
  for (int k = first + 4; k < first + PairFilter::kBlock; k += 4) {
    x1 = _mm_loadu_ps(t.x1 + k), x2 = _mm_loadu_ps(t.x2 + k);
    y1 = _mm_loadu_ps(t.y1 + k), y2 = _mm_loadu_ps(t.y2 + k);
    smallerX = _mm_min_ps(smallerX, _mm_min_ps(x1, x2));
    largerX = _mm_max_ps(largerX, _mm_max_ps(x1, x2));
    smallerY = _mm_min_ps(smallerY, _mm_min_ps(y1, y2));
    largerY = _mm_max_ps(largerY, _mm_max_ps(y1, y2));
  }
  return {SmallestOf(smallerX), LargestOf(largerX), SmallestOf(smallerY), LargestOf(largerY)};
}

}  // namespace quelb::pair_filter_scans
