// Which pairs of table entries the splitting pass has to classify at all.
#pragma once

#include <vector>

#include "geometry/segment_table.h"

namespace quelb {

// Ways of scanning the filter's columns; every one gives the same answers.
enum class FilterScan {
  Portable,  // plain loop, one entry at a time
  Sse2,      // four entries a step (x86-64 baseline)
  Avx2,      // eight entries a step, where the processor has it
};

// A copy of the table's columns with the bounding box of every entry beside them, from
// which the pass picks the pairs that it must classify: those whose boxes overlap or
// touch, that share no endpoint, and that are not both horizontal or both vertical.
// Every other pair classifies as Apart or SharedEnd without being cut. The pass
// refreshes an entry here whenever a cut changes or appends it.
class PairFilter {
 public:
  // Copies entries first to last from the table.
  void Refresh(const SegmentTable& table, int first, int last);

  // The first entry j in from..last whose pair with entry i may be cut, or last + 1
  // when there is none. Entries i and from..last must be current.
  int NextCandidate(int i, int from, int last) const { return NextCandidate(i, from, last, scan_); }
  int NextCandidate(int i, int from, int last, FilterScan scan) const;

  // The fastest scan this processor runs, and every scan it runs (for tests).
  static FilterScan Fastest();
  static std::vector<FilterScan> Available();

  // Room for a whole last step of sixteen past entry 3000; the lanes above `last` are
  // masked off.
  static constexpr int kColumnLength = SegmentTable::kCapacity + 1 + 16;

  struct Columns {
    alignas(64) float x1[kColumnLength];
    alignas(64) float y1[kColumnLength];
    alignas(64) float x2[kColumnLength];
    alignas(64) float y2[kColumnLength];
    alignas(64) float smallerX[kColumnLength];
    alignas(64) float largerX[kColumnLength];
    alignas(64) float smallerY[kColumnLength];
    alignas(64) float largerY[kColumnLength];
  };

 private:
  Columns c_ = {};
  FilterScan scan_ = Fastest();
};

}  // namespace quelb
