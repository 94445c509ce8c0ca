// The pair filter's AVX2 kernels, the rectangles of cells 32 entries a step and the
// boxes eight, for the processors that run them. Each function carries the instruction
// set in its own target attribute instead of the file being built with -mavx2: an
// inline function of a header compiled here with AVX2 could otherwise be the copy the
// linker keeps for every caller, and fault on a processor without it.
#include <immintrin.h>

#include <cstdint>

#include "geometry/pair_filter_scans.h"

// The C library's processor record; its declarations use C's _Bool, which GCC
// accepts in C++ and clang does not.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#endif

namespace quelb::pair_filter_scans {
namespace {

// The same tests eight entries wide; ordered, non-signalling comparisons give the
// answers of the SSE2 ones. Two steps of eight share one test of their boxes.
struct Avx2Query {
  __m256 smallerX, largerX, smallerY, largerY;
  __m256i x0, x1, y0, y1;
};

// Block boxes j to j + 7.
__attribute__((target("avx2"))) __m256 Touch8(const PairFilter::BlockBoxes& c,
                                              const Avx2Query& q, int j) {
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

// The endpoints of eight entries from j, and whether their boxes touch entry i's.
struct Ends8 {
  __m256 x1, y1, x2, y2, touch;
};

__attribute__((target("avx2"))) Ends8 EndsOf8(const Columns& c, const Avx2Query& q, int j) {
  Ends8 e{_mm256_loadu_ps(&c.t.x1[j]), _mm256_loadu_ps(&c.t.y1[j]), _mm256_loadu_ps(&c.t.x2[j]),
          _mm256_loadu_ps(&c.t.y2[j]), {}};
  const __m256 x =
      _mm256_and_ps(_mm256_cmp_ps(q.largerX, _mm256_min_ps(e.x1, e.x2), _CMP_GE_OQ),
                    _mm256_cmp_ps(q.smallerX, _mm256_max_ps(e.x1, e.x2), _CMP_LE_OQ));
  const __m256 y =
      _mm256_and_ps(_mm256_cmp_ps(q.largerY, _mm256_min_ps(e.y1, e.y2), _CMP_GE_OQ),
                    _mm256_cmp_ps(q.smallerY, _mm256_max_ps(e.y1, e.y2), _CMP_LE_OQ));
  e.touch = _mm256_and_ps(x, y);
  return e;
}

// The lanes of e.touch whose pair may be cut, as a mask of eight bits.
__attribute__((target("avx2"))) unsigned Cuttable8(const Query& a, const Ends8& e) {
  if (_mm256_testz_ps(e.touch, e.touch)) return 0;
  __m256 never = _mm256_or_ps(IsEnd8(e.x1, e.y1, e.x2, e.y2, a.x1, a.y1),
                              IsEnd8(e.x1, e.y1, e.x2, e.y2, a.x2, a.y2));
  if (a.horizontal) never = _mm256_or_ps(never, _mm256_cmp_ps(e.y1, e.y2, _CMP_EQ_OQ));
  if (a.vertical) never = _mm256_or_ps(never, _mm256_cmp_ps(e.x1, e.x2, _CMP_EQ_OQ));
  return unsigned(_mm256_movemask_ps(_mm256_andnot_ps(never, e.touch)));
}

__attribute__((target("avx2"))) Avx2Query Avx2QueryFor(const Query& a) {
  return {_mm256_set1_ps(a.smallerX),          _mm256_set1_ps(a.largerX),
          _mm256_set1_ps(a.smallerY),          _mm256_set1_ps(a.largerY),
          _mm256_set1_epi8(char(a.cells.x0)), _mm256_set1_epi8(char(a.cells.x1)),
          _mm256_set1_epi8(char(a.cells.y0)), _mm256_set1_epi8(char(a.cells.y1))};
}

// Bit k: the rectangle of entry j + k overlaps entry i's, for the 32 entries from j.
// Bytes are unsigned: a <= b where max(a, b) equals b.
__attribute__((target("avx2"))) __m256i Load32(const std::uint8_t* column, int j) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + j));
}
__attribute__((target("avx2"))) __m256i AtMost(__m256i a, __m256i b) {
  return _mm256_cmpeq_epi8(_mm256_max_epu8(a, b), b);
}
__attribute__((target("avx2"))) unsigned CellsMeet32(const Columns& c, const Avx2Query& q,
                                                     int j) {
  const __m256i x =
      _mm256_and_si256(AtMost(q.x0, Load32(c.r.x1, j)), AtMost(Load32(c.r.x0, j), q.x1));
  const __m256i y =
      _mm256_and_si256(AtMost(q.y0, Load32(c.r.y1, j)), AtMost(Load32(c.r.y0, j), q.y1));
  return unsigned(_mm256_movemask_epi8(_mm256_and_si256(x, y)));
}

// The entries of cells (a step of sixteen from j) whose pair may be cut: the boxes and
// endpoints of each eight with an overlapping rectangle.
__attribute__((target("avx2"))) unsigned CuttableAmong16(const Columns& c, const Avx2Query& q,
                                                         const Query& a, int j, unsigned cells) {
  const unsigned low = (cells & 0xFF) != 0 ? Cuttable8(a, EndsOf8(c, q, j)) : 0;
  const unsigned high = (cells & 0xFF00) != 0 ? Cuttable8(a, EndsOf8(c, q, j + 8)) : 0;
  return (low | high << 8) & cells;
}

// Flattened: the box and endpoint tests of the steps whose rectangles meet are inlined,
// without the spills and the upper-lane clearing of a call.
__attribute__((target("avx2"), flatten)) int ScanAvx2(const Columns& c, const Query& a, int from,
                                                     int last) {
  const Avx2Query q = Avx2QueryFor(a);
  for (int j = from; j <= last; j += 32) {
    const unsigned cells = InRange(CellsMeet32(c, q, j), j, last);
    if (cells == 0) continue;
    unsigned mask = (cells & 0xFFFF) != 0 ? CuttableAmong16(c, q, a, j, cells & 0xFFFF) : 0;
    if (mask == 0 && (cells >> 16) != 0) mask = CuttableAmong16(c, q, a, j + 16, cells >> 16) << 16;
    if (mask != 0) return j + __builtin_ctz(mask);
  }
  return last + 1;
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
struct Avx2Width {
  __attribute__((target("avx2"))) static int Entries(const Columns& c, const Query& a, int from,
                                                     int last) {
    return ScanAvx2(c, a, from, last);
  }
  __attribute__((target("avx2"))) static unsigned Block(const Columns& c, const Query& a,
                                                        int first) {
    const Avx2Query q = Avx2QueryFor(a);
    const unsigned cells = CellsMeet32(c, q, first) & 0xFFFF;
    return cells != 0 ? CuttableAmong16(c, q, a, first, cells) : 0;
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
// Flattened: the block test of sixteen entries is inlined too.
template <bool kBoxes, bool kEnds>
__attribute__((target("avx2,popcnt"), flatten)) BlockScan Blocks(const Columns& c,
                                                                 BlockLevelData blocks,
                                                                 const Query& a, int from,
                                                                 int last) {
  return ScanBlocksIn<Avx2Width, kBoxes, kEnds>(c, blocks, a, from, last);
}

constexpr ScanKernels kAvx2 = {Avx2Width::Entries, Blocks<true, true>, Blocks<true, false>,
                               Blocks<false, true>};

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
}  // namespace

const ScanKernels* Avx2Kernels() {
  return ProcessorRunsAvx2() ? &kAvx2 : nullptr;
}

}  // namespace quelb::pair_filter_scans
