// The fast pass against the steps as written, on many generated tables: the error and
// the table the pass leaves behind must be the same, bit for bit.
//
// The regular run checks about eight hundred small tables; the environment variable
// QUELB_SPLIT_TABLES multiplies the number of tables of every family (the exhaustive
// build runs fifty times as many, and tables that grow past the capacity).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/segment_table.h"
#include "geometry/split_all.h"
#include "support/plain_split_pass.h"
#include "table_helpers.h"

namespace quelb {
namespace {

using testing::ErrorOf;
using testing::PlainSplitPass;
using testing::TableOf;

struct PassOutcome {
  ErrorWord error = 0;
  SegmentTable table;
};

template <typename Pass>
PassOutcome Run(const std::vector<Segment>& segments, Pass pass) {
  PassOutcome outcome;
  outcome.table = TableOf(segments);
  outcome.error = ErrorOf([&] { pass(outcome.table); });
  return outcome;
}

void ExpectSameAsPlainPass(const std::vector<Segment>& segments, const char* family, int seed) {
  const PassOutcome plain = Run(segments, [](SegmentTable& t) { PlainSplitPass(t); });
  const PassOutcome fast = Run(segments, [](SegmentTable& t) { testing::Split(t); });
  SCOPED_TRACE(::testing::Message() << family << " seed " << seed << ", " << segments.size()
                                    << " segments, plain count " << plain.table.count);
  EXPECT_EQ(fast.error, plain.error);
  EXPECT_EQ(fast.table.count, plain.table.count);
  const auto columns = [](const SegmentTable& t) {
    return std::vector<const float*>{t.x1, t.y1, t.x2, t.y2};
  };
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(std::memcmp(columns(fast.table)[c], columns(plain.table)[c],
                          sizeof(float) * (SegmentTable::kCapacity + 1)),
              0)
        << "column " << c;
  }
}

// Table generators: each draws n segments from its own kind of drawing.
using Generator = std::vector<Segment> (*)(std::mt19937& rng, int n);

float Uniform(std::mt19937& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}
float GridPoint(std::mt19937& rng, int size) {
  return float(std::uniform_int_distribution<int>(0, size)(rng));
}

// Random floats in a box: crossings at rounded points, tiny pieces.
std::vector<Segment> RandomInBox(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    s.push_back({Uniform(rng, -10, 10), Uniform(rng, -10, 10), Uniform(rng, -10, 10),
                 Uniform(rng, -10, 10)});
  }
  return s;
}

// As RandomInBox, scaled to one of a few sizes (up to near the top of the single range)
// and now and then with one segment far away: the filter's grid of cells spans sizes
// from tiny to huge, and one far segment crowds the others into a few cells.
std::vector<Segment> RandomInScaledBox(std::mt19937& rng, int n) {
  const float scales[] = {1e-30f, 1.0f, 1e6f, 1e36f};
  const float scale = scales[rng() % 4];
  std::vector<Segment> s = RandomInBox(rng, n);
  for (Segment& segment : s) {
    segment = {segment.x1 * scale, segment.y1 * scale, segment.x2 * scale, segment.y2 * scale};
  }
  const Segment far{-300 * scale, 250 * scale, -300 * scale, 255 * scale};
  if (rng() % 2 != 0) s.insert(s.begin() + std::ptrdiff_t(rng() % (s.size() + 1)), far);
  return s;
}

// Horizontal and vertical segments on a small integer grid: exact hits, shared
// endpoints, segments ending on others, collinear overlaps, zero lengths.
std::vector<Segment> AxisGrid(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    const float fixed = GridPoint(rng, 6);
    const float from = GridPoint(rng, 6);
    const float to = GridPoint(rng, 6);
    if (rng() % 2) {
      s.push_back({from, fixed, to, fixed});
    } else {
      s.push_back({fixed, from, fixed, to});
    }
  }
  return s;
}

// Any direction between small integer grid points: besides the above, exact diagonal
// crossings and collinear diagonals, whose equal slopes end the pass with an error.
std::vector<Segment> IntegerPoints(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    s.push_back({GridPoint(rng, 5), GridPoint(rng, 5), GridPoint(rng, 5), GridPoint(rng, 5)});
  }
  return s;
}

// Long segments across a box, each crossing most others: the table grows fast, at
// times past its capacity.
std::vector<Segment> LongChords(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    s.push_back({Uniform(rng, -100, -50), Uniform(rng, -100, 100), Uniform(rng, 50, 100),
                 Uniform(rng, -100, 100)});
  }
  return s;
}

// Zero-length segments far apart, which fill the table and are never cut, then a few
// 8 + n long chords: the pass runs into the capacity with few pairs to classify.
std::vector<Segment> NearlyFull(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < 2960; ++k) s.push_back({float(1000 + k), 0, float(1000 + k), 0});
  for (const Segment& chord : LongChords(rng, 8 + n)) s.push_back(chord);
  return s;
}

// Lines through one centre, and a few segments from the centre outwards.
std::vector<Segment> Fan(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    const float dx = GridPoint(rng, 9) - 4.5f;
    const float dy = GridPoint(rng, 9) - 4.5f;
    if (k % 4 == 3) {
      s.push_back({1, 1, 1 + dx, 1 + dy});
    } else {
      s.push_back({1 - dx, 1 - dy, 1 + dx, 1 + dy});
    }
  }
  return s;
}

// Lines through the origin, (-64, -q)-(64, q) with distinct q so that the crossing is
// the origin itself, and rays from it or to it (the origin written as +0 or -0), then
// zero to two vertical segments across: the first sweep cuts every line at the origin,
// so that whole blocks of pieces share it as an endpoint; the segments across, reached
// later, cut pieces again and take the origin from them in the middle of the pass.
std::vector<Segment> FanCutAcross(std::mt19937& rng, int n) {
  std::vector<int> q(std::size_t(2 * n + 1));
  for (int k = 0; k <= 2 * n; ++k) q[std::size_t(k)] = k - n;
  std::shuffle(q.begin(), q.end(), rng);
  const auto zero = [&] { return rng() % 2 ? 0.0f : -0.0f; };
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    const float at = float(q[std::size_t(k)]);
    switch (rng() % 8) {
      case 0:
        s.push_back({zero(), zero(), 64, at});
        break;
      case 1:
        s.push_back({-64, -at, zero(), zero()});
        break;
      default:
        s.push_back({-64, -at, 64, at});
        break;
    }
  }
  for (int across = int(rng() % 3); across > 0; --across) {
    const float x = float(int(rng() % 100) - 50);
    s.push_back({x, -80, x, 80});
  }
  return s;
}

// Horizontal and vertical lines over a lattice, each crossing many others: hundreds of
// pieces in runs whose block boxes lie apart from most entries, where the pass keeps
// its block level to the end.
std::vector<Segment> LineLattice(std::mt19937& rng, int n) {
  std::vector<Segment> s;
  for (int k = 0; k < n; ++k) {
    const float at = float(k) + (k % 3 == 0 ? 0.5f : 0.0f);
    const float from = -1 - GridPoint(rng, 3), to = float(n) + GridPoint(rng, 3);
    s.push_back(k % 2 == 0 ? Segment{from, at, to, at} : Segment{at, from, at, to});
  }
  return s;
}

int TableMultiplier() {
  const char* text = std::getenv("QUELB_SPLIT_TABLES");
  return text != nullptr ? std::max(1, std::atoi(text)) : 1;
}

// tables tables of up to maxSegments segments each (times the multiplier), seeded 0, 1, ...
void CheckFamily(const char* family, Generator generate, int maxSegments, int tables) {
  for (int seed = 0; seed < tables * TableMultiplier(); ++seed) {
    std::mt19937 rng(seed);
    const int n = std::uniform_int_distribution<int>(0, maxSegments)(rng);
    ExpectSameAsPlainPass(generate(rng, n), family, seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(SplitAllRandomTest, RandomInABox) {
  CheckFamily("random in a box", RandomInBox, 30, 150);
}
TEST(SplitAllRandomTest, RandomInAScaledBox) {
  CheckFamily("random in a scaled box", RandomInScaledBox, 30, 100);
}
TEST(SplitAllRandomTest, AxisGrid) {
  CheckFamily("axis grid", AxisGrid, 40, 200);
}
TEST(SplitAllRandomTest, IntegerPoints) {
  CheckFamily("integer points", IntegerPoints, 12, 300);
}
TEST(SplitAllRandomTest, Fan) {
  CheckFamily("fan", Fan, 20, 150);
}
TEST(SplitAllRandomTest, FanCutAcross) {
  CheckFamily("fan cut across", FanCutAcross, 90, 16);
}
TEST(SplitAllRandomTest, LineLattice) {
  CheckFamily("line lattice", LineLattice, 44, 12);
}
TEST(SplitAllRandomTest, LongChords) {
  CheckFamily("long chords", LongChords, 30, 20);
}
// Tables that run into the capacity take millions of pairs in the reference pass: the
// exhaustive run only.
TEST(SplitAllRandomTest, ToTheCapacity) {
  if (TableMultiplier() == 1) GTEST_SKIP() << "exhaustive run only";
  CheckFamily("nearly full", NearlyFull, 12, 1);
  for (int seed = 0; seed < TableMultiplier() && !HasFailure(); ++seed) {
    std::mt19937 rng(seed);
    const int n = std::uniform_int_distribution<int>(60, 95)(rng);
    ExpectSameAsPlainPass(LongChords(rng, n), "long chords to the capacity", seed);
  }
}

}  // namespace
}  // namespace quelb
