// The pair filter's kernels in WebAssembly's 128-bit SIMD, the rectangles of cells
// sixteen entries a step and the boxes four, as the SSE2 ones test them: the WebAssembly
// build is compiled with -msimd128 throughout (a module with these instructions does
// not load where they are missing), so they run wherever the build runs.
#include <wasm_simd128.h>

#include <cstdint>

#include "geometry/pair_filter_scans.h"

namespace quelb::pair_filter_scans {
namespace {

// Entry i's box in every lane, and its rectangle of cells in every byte.
struct SimdQuery {
  v128_t smallerX, largerX, smallerY, largerY;
  v128_t x0, x1, y0, y1;
};

SimdQuery SimdQueryFor(const Query& a) {
  return {wasm_f32x4_splat(a.smallerX), wasm_f32x4_splat(a.largerX),
          wasm_f32x4_splat(a.smallerY), wasm_f32x4_splat(a.largerY),
          wasm_u8x16_splat(a.cells.x0),  wasm_u8x16_splat(a.cells.x1),
          wasm_u8x16_splat(a.cells.y0),  wasm_u8x16_splat(a.cells.y1)};
}

v128_t Load(const void* at) {
  return wasm_v128_load(at);
}

// Bit k: the rectangle of entry j + k overlaps entry i's, for the sixteen entries from
// j. The bytes compare unsigned.
unsigned CellsMeet16(const Columns& c, const SimdQuery& q, int j) {
  const v128_t x = wasm_v128_and(wasm_u8x16_le(q.x0, Load(c.r.x1 + j)),
                                 wasm_u8x16_le(Load(c.r.x0 + j), q.x1));
  const v128_t y = wasm_v128_and(wasm_u8x16_le(q.y0, Load(c.r.y1 + j)),
                                 wasm_u8x16_le(Load(c.r.y0 + j), q.y1));
  return wasm_i8x16_bitmask(wasm_v128_and(x, y));
}

// Block boxes j to j + 3.
v128_t Touch4(const PairFilter::BlockBoxes& c, const SimdQuery& q, int j) {
  const v128_t x = wasm_v128_and(wasm_f32x4_ge(q.largerX, Load(&c.smallerX[j])),
                                 wasm_f32x4_le(q.smallerX, Load(&c.largerX[j])));
  const v128_t y = wasm_v128_and(wasm_f32x4_ge(q.largerY, Load(&c.smallerY[j])),
                                 wasm_f32x4_le(q.smallerY, Load(&c.largerY[j])));
  return wasm_v128_and(x, y);
}

// The smaller and the larger of two lanes as std::min and std::max take them (pmin,
// pmax: b < a ? b : a, a < b ? b : a), which the engines compile to one instruction
// each; the table holds no NaN, and which of +0 and -0 is kept changes no comparison.
v128_t Smaller(v128_t a, v128_t b) {
  return wasm_f32x4_pmin(a, b);
}
v128_t Larger(v128_t a, v128_t b) {
  return wasm_f32x4_pmax(a, b);
}

// The boxes of four entries, from their endpoints.
v128_t TouchEnds4(const SimdQuery& q, v128_t bx1, v128_t by1, v128_t bx2, v128_t by2) {
  const v128_t x = wasm_v128_and(wasm_f32x4_ge(q.largerX, Smaller(bx1, bx2)),
                                 wasm_f32x4_le(q.smallerX, Larger(bx1, bx2)));
  const v128_t y = wasm_v128_and(wasm_f32x4_ge(q.largerY, Smaller(by1, by2)),
                                 wasm_f32x4_le(q.smallerY, Larger(by1, by2)));
  return wasm_v128_and(x, y);
}

// The lanes in which (px, py) is one of the two points: the entry scans' test of a
// shared endpoint, and the blocks' test of a common one.
v128_t IsEnd4(v128_t bx1, v128_t by1, v128_t bx2, v128_t by2, float px, float py) {
  const v128_t x = wasm_f32x4_splat(px), y = wasm_f32x4_splat(py);
  return wasm_v128_or(wasm_v128_and(wasm_f32x4_eq(x, bx1), wasm_f32x4_eq(y, by1)),
                      wasm_v128_and(wasm_f32x4_eq(x, bx2), wasm_f32x4_eq(y, by2)));
}

// Each scan tests the boxes of a whole step first; only a step with a touching box
// pays for the endpoint comparisons. Bit k: the pair of entry i with entry j + k may be
// cut, for the four entries from j.
unsigned Cuttable4(const Columns& c, const SimdQuery& q, const Query& a, int j) {
  const v128_t bx1 = Load(&c.t.x1[j]), by1 = Load(&c.t.y1[j]);
  const v128_t bx2 = Load(&c.t.x2[j]), by2 = Load(&c.t.y2[j]);
  const v128_t touch = TouchEnds4(q, bx1, by1, bx2, by2);
  if (!wasm_v128_any_true(touch)) return 0;
  v128_t never =
      wasm_v128_or(IsEnd4(bx1, by1, bx2, by2, a.x1, a.y1), IsEnd4(bx1, by1, bx2, by2, a.x2, a.y2));
  if (a.horizontal) never = wasm_v128_or(never, wasm_f32x4_eq(by1, by2));
  if (a.vertical) never = wasm_v128_or(never, wasm_f32x4_eq(bx1, bx2));
  return wasm_i32x4_bitmask(wasm_v128_andnot(touch, never));
}

// The entries of cells (a step of sixteen from j) whose pair may be cut: the boxes and
// endpoints of each four with an overlapping rectangle.
unsigned CuttableAmong16(const Columns& c, const SimdQuery& q, const Query& a, int j,
                         unsigned cells) {
  unsigned mask = 0;
  for (int k = 0; k < 16; k += 4) {
    if (((cells >> k) & 15) != 0) mask |= Cuttable4(c, q, a, j + k) << k;
  }
  return mask & cells;
}

int ScanSimd128(const Columns& c, const Query& a, int from, int last) {
  const SimdQuery q = SimdQueryFor(a);
  for (int j = from; j <= last; j += 16) {
    const unsigned cells = InRange(CellsMeet16(c, q, j), j, last);
    if (cells == 0) continue;
    const unsigned mask = CuttableAmong16(c, q, a, j, cells);
    if (mask != 0) return j + std::countr_zero(mask);
  }
  return last + 1;
}

unsigned TouchingBlocksSimd128(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
  const SimdQuery q = SimdQueryFor(a);
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 4) mask |= wasm_i32x4_bitmask(Touch4(blocks, q, first + k)) << k;
  return mask;
}

unsigned SharingBlocksSimd128(const Query& a, const PairFilter::BlockEnds& ends, int first) {
  unsigned mask = 0;
  for (int k = 0; k < 32; k += 4) {
    const int b = first + k;
    const v128_t ex1 = Load(&ends.x1[b]), ey1 = Load(&ends.y1[b]);
    const v128_t ex2 = Load(&ends.x2[b]), ey2 = Load(&ends.y2[b]);
    const v128_t shared = wasm_v128_or(IsEnd4(ex1, ey1, ex2, ey2, a.x1, a.y1),
                                       IsEnd4(ex1, ey1, ex2, ey2, a.x2, a.y2));
    mask |= wasm_i32x4_bitmask(shared) << k;
  }
  return mask;
}

struct Simd128Width {
  static int Entries(const Columns& c, const Query& a, int from, int last) {
    return ScanSimd128(c, a, from, last);
  }
  static unsigned Block(const Columns& c, const Query& a, int first) {
    const SimdQuery q = SimdQueryFor(a);
    const unsigned cells = CellsMeet16(c, q, first);
    return cells != 0 ? CuttableAmong16(c, q, a, first, cells) : 0;
  }
  static unsigned Touching(const Query& a, const PairFilter::BlockBoxes& blocks, int first) {
    return TouchingBlocksSimd128(a, blocks, first);
  }
  static unsigned Sharing(const Query& a, const PairFilter::BlockEnds& ends, int first) {
    return SharingBlocksSimd128(a, ends, first);
  }
  // WebAssembly has the instruction (i32.popcnt) in its baseline.
  static int Ones(unsigned mask) { return std::popcount(mask); }
};

template <bool kBoxes, bool kEnds>
BlockScan Blocks(const Columns& c, BlockLevelData blocks, const Query& a, int from, int last) {
  return ScanBlocksIn<Simd128Width, kBoxes, kEnds>(c, blocks, a, from, last);
}

constexpr ScanKernels kSimd128 = {Simd128Width::Entries, Blocks<true, true>,
                                  Blocks<true, false>, Blocks<false, true>};

// The four lanes folded into one.
float SmallestOf(v128_t v) {
  v = Smaller(v, wasm_i32x4_shuffle(v, v, 2, 3, 0, 1));
  return wasm_f32x4_extract_lane(Smaller(v, wasm_i32x4_shuffle(v, v, 1, 0, 3, 2)), 0);
}

float LargestOf(v128_t v) {
  v = Larger(v, wasm_i32x4_shuffle(v, v, 2, 3, 0, 1));
  return wasm_f32x4_extract_lane(Larger(v, wasm_i32x4_shuffle(v, v, 1, 0, 3, 2)), 0);
}
}  // namespace

const ScanKernels* Simd128Kernels() {
  return &kSimd128;
}

BlockBox BoxOfBlockSimd128(const SegmentTable& t, int first) {
  v128_t x1 = Load(t.x1 + first), x2 = Load(t.x2 + first);
  v128_t y1 = Load(t.y1 + first), y2 = Load(t.y2 + first);
  v128_t smallerX = Smaller(x1, x2), largerX = Larger(x1, x2);
  v128_t smallerY = Smaller(y1, y2), largerY = Larger(y1, y2);
  for (int k = first + 4; k < first + PairFilter::kBlock; k += 4) {
    x1 = Load(t.x1 + k), x2 = Load(t.x2 + k);
    y1 = Load(t.y1 + k), y2 = Load(t.y2 + k);
    smallerX = Smaller(smallerX, Smaller(x1, x2));
    largerX = Larger(largerX, Larger(x1, x2));
    smallerY = Smaller(smallerY, Smaller(y1, y2));
    largerY = Larger(largerY, Larger(y1, y2));
  }
  return {SmallestOf(smallerX), LargestOf(largerX), SmallestOf(smallerY), LargestOf(largerY)};
}

}  // namespace quelb::pair_filter_scans
