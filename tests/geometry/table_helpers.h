// Small helpers for the tests of the splitting operations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "geometry/segment_table.h"
#include "geometry/split_all.h"
#include "numeric/bit_cast.h"
#include "support/error_of.h"

namespace quelb {

inline std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

namespace testing {

inline std::uint32_t Bits(float v) {
  return BitCast<std::uint32_t>(v);
}

inline bool SameBits(const Segment& s, const Segment& t) {
  return Bits(s.x1) == Bits(t.x1) && Bits(s.y1) == Bits(t.y1) && Bits(s.x2) == Bits(t.x2) &&
         Bits(s.y2) == Bits(t.y2);
}

// A table that holds exactly these segments.
inline SegmentTable TableOf(const std::vector<Segment>& segments) {
  SegmentTable table;
  for (const Segment& s : segments) {
    ++table.count;
    table.Store(table.count, s);
  }
  return table;
}

// The splitting pass with a filter of its own (too large for a test's stack).
inline void Split(SegmentTable& table) {
  const auto filter = std::make_unique<PairFilter>();
  SplitAll(table, *filter);
}

// The table holds exactly these segments, bit for bit, and zeros above them.
inline void ExpectTable(const SegmentTable& table, const std::vector<Segment>& expected) {
  ASSERT_EQ(table.count, static_cast<int>(expected.size()));
  for (int i = 1; i <= SegmentTable::kCapacity; ++i) {
    const Segment want = i <= table.count ? expected[i - 1] : Segment{};
    if (!SameBits(table.Entry(i), want)) {
      ADD_FAILURE() << "entry " << i << " is " << table.Entry(i) << ", want " << want;
      return;
    }
  }
}

}  // namespace testing
}  // namespace quelb
