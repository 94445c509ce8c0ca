// Small helpers for the tests of the splitting operations.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "geometry/segment_table.h"
#include "runtime/run_time_error.h"

namespace quelb {

inline std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

namespace testing {

inline std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

inline bool SameBits(const Segment& s, const Segment& t) {
  return Bits(s.x1) == Bits(t.x1) && Bits(s.y1) == Bits(t.y1) && Bits(s.x2) == Bits(t.x2) &&
         Bits(s.y2) == Bits(t.y2);
}

// A fresh program state with a and b in the working pair.
inline void SetPair(const Segment& a, const Segment& b) {
  ResetSegmentTable();
  workPair.a = a;
  workPair.b = b;
}

// A fresh program state whose table holds exactly these segments.
inline void LoadTable(const std::vector<Segment>& segments) {
  ResetSegmentTable();
  for (const Segment& s : segments) {
    ++segmentTable.count;
    segmentTable.Store(segmentTable.count, s);
  }
}

// The table holds exactly these segments, bit for bit, and zeros above them.
inline void ExpectTable(const std::vector<Segment>& expected) {
  ASSERT_EQ(segmentTable.count, static_cast<int>(expected.size()));
  for (int i = 1; i <= SegmentTable::kCapacity; ++i) {
    const Segment want = i <= segmentTable.count ? expected[i - 1] : Segment{};
    if (!SameBits(segmentTable.Entry(i), want)) {
      ADD_FAILURE() << "entry " << i << " is " << segmentTable.Entry(i) << ", want " << want;
      return;
    }
  }
}

// The run-time error that action raises, if any.
template <typename Action>
std::optional<ErrorWord> ErrorOf(Action action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.word();
  }
  return std::nullopt;
}

}  // namespace testing
}  // namespace quelb
