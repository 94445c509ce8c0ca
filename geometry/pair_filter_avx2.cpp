// The pair filter's AVX2 kernels, eight entries a step, for the processors that run
// them. Each function carries the instruction set in its own target attribute instead
// of the file being built with -mavx2: an inline function of a header compiled here
// with AVX2 could otherwise be the copy the linker keeps for every caller, and fault
// on a processor without it.
#include <immintrin.h>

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
