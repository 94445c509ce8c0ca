// The store of a run's segments, and what the splitting operations tell each other
// about a pair of them.
#pragma once

#include <cstdint>

#include "geometry/segment.h"

namespace quelb {

// Four parallel columns, entries 1 to 3000 (index 0 is never used). Every entry above
// count holds zeros for the whole run: an entry is given its values only after count
// has been raised to include it (the pass writes the zeros of the one a step past count,
// WriteAhead). Past entry 3000 each column has room for a whole step of sixteen, which
// the pair filter's scans read and mask off. Beside the columns, and
// apart from them (the pass's scans never read it), the input line each entry came
// from: a piece of the cut keeps the line of the segment it was cut from.
struct SegmentTable {
  static constexpr int kCapacity = 3000;
  static constexpr int kColumnLength = kCapacity + 1 + 16;
  alignas(64) float x1[kColumnLength] = {};
  alignas(64) float y1[kColumnLength] = {};
  alignas(64) float x2[kColumnLength] = {};
  alignas(64) float y2[kColumnLength] = {};
  std::int16_t count = 0;
  std::int32_t line[kCapacity + 1] = {};

  Segment Entry(int i) const { return {x1[i], y1[i], x2[i], y2[i]}; }
  // count := 0, and the entries written back to zeros, so that a table used before
  // is as a new one (a new table has none written: nothing is touched).
  void Clear() {
    for (int i = 1; i <= count; ++i) {
      Store(i, {});
      line[i] = 0;
    }
    count = 0;
  }
  // The pair filter's scans read entries up to a step of sixteen past count, zeros that
  // they mask off. A first read of a page of zeroed memory maps a shared page of zeros,
  // which the first entry written on it then replaces: two page faults where one does.
  // The pass writes the entry a step past count with the zeros it holds before its first
  // scan and whenever a cut raises count, so that each page that the scans read ahead
  // into has been written first (count and count + 16 lie on at most two pages, the
  // one of entry count and the one written here).
  void WriteAhead() {
    const int k = count + 16;
    x1[k] = 0;
    y1[k] = 0;
    x2[k] = 0;
    y2[k] = 0;
  }
  void Store(int i, const Segment& s) {
    x1[i] = s.x1;
    y1[i] = s.y1;
    x2[i] = s.x2;
    y2[i] = s.y2;
  }
};

enum PairKind : std::int16_t {
  Apart = 0,      // the intersection test rejected the pair
  SharedEnd = 1,  // the segments have a common endpoint
  SplitA = 2,     // the crossing point is an endpoint of b: cut a
  SplitB = 3,     // the crossing point is an endpoint of a: cut b
  SplitBoth = 4,  // the segments cross inside both
};

// Where the lines through two segments cross, each coordinate rounded to single
// precision as it is stored.
struct CrossingPoint {
  float crossX = 0;
  float crossY = 0;
};

}  // namespace quelb
