// The splitting pass on tables that grow to about 3000 entries: time per pass and per
// visited pair, for the pass itself and for the steps as written without the box filter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "geometry/segment_table.h"
#include "geometry/split_all.h"
#include "numeric/extended.h"
#include "errors/run_time_error.h"
#include "support/plain_split_pass.h"

namespace quelb {
namespace {

SegmentTable TableOf(const std::vector<Segment>& segments) {
  SegmentTable table;
  for (const Segment& s : segments) {
    ++table.count;
    table.Store(table.count, s);
  }
  return table;
}

// The pass works on this copy with this filter, outside the stack.
SegmentTable work;
PairFilter filter;

// 38 horizontal and 38 vertical lines, each cut by all of the others: 2964 entries.
SegmentTable Grid() {
  std::vector<Segment> lines;
  for (int k = 0; k < 38; ++k) lines.push_back({-1, float(k), 38, float(k)});
  for (int k = 0; k < 38; ++k) lines.push_back({float(k), -1, float(k), 38});
  return TableOf(lines);
}

// The count the pass ends with, or 0 when it ends in a run-time error.
int FinalCount(const SegmentTable& table) {
  work = table;
  try {
    SplitAll(work, filter);
  } catch (const RunTimeError&) {
    return 0;
  }
  return work.count;
}

// The longest prefix of the drawing whose pass ends without an error, in at most 3000
// entries (the final count grows with the prefix).
SegmentTable LargestThatFits(const std::vector<Segment>& drawing) {
  const auto prefix = [&](std::size_t n) {
    return TableOf({drawing.begin(), drawing.begin() + std::ptrdiff_t(n)});
  };
  std::size_t fits = 2;
  std::size_t fails = drawing.size() + 1;
  while (fails - fits > 1) {
    const std::size_t n = (fits + fails) / 2;
    (FinalCount(prefix(n)) != 0 ? fits : fails) = n;
  }
  return prefix(fits);
}

// Segments of random direction and length up to about 200 in a 1000 by 1000 box.
SegmentTable RandomInBox() {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> where(0, 1000);
  std::uniform_real_distribution<float> offset(-100, 100);
  std::vector<Segment> drawing;
  for (int k = 0; k < 3000; ++k) {
    const float x = where(rng);
    const float y = where(rng);
    drawing.push_back({x, y, x + offset(rng), y + offset(rng)});
  }
  return LargestThatFits(drawing);
}

// 1482 lines through the origin, (-1024, -q)-(1024, q): slopes q / 1024 and intercepts
// 0 are exact, so every crossing is the origin itself. Each line is cut there once
// (2964 entries), and every box contains the origin: no pair is filtered out.
SegmentTable Fan() {
  std::vector<Segment> lines;
  for (int q = -741; q < 741; ++q) lines.push_back({-1024, float(-q), 1024, float(q)});
  return TableOf(lines);
}

// 112 segments with both endpoints anywhere in a 10000 by 10000 square, from the integer
// generator of bench/whole_process (its random input): long segments, each crossing a
// quarter of the others, cut into 2924 pieces.
SegmentTable Chords() {
  std::int64_t seed = 29;
  const auto next = [&] {
    seed = seed * 16807 % 2147483647;
    return float(seed % 10000);
  };
  std::vector<Segment> drawing;
  for (int k = 0; k < 112; ++k) {
    const float x1 = next(), y1 = next(), x2 = next(), y2 = next();
    drawing.push_back({x1, y1, x2, y2});
  }
  return TableOf(drawing);
}

template <typename Pass>
void RunPass(benchmark::State& state, const SegmentTable& table, Pass pass) {
  work = table;
  const std::int64_t pairs = testing::PlainSplitPass(work);
  const int finalCount = work.count;
  for (auto _ : state) {
    work = table;
    pass(work);
    benchmark::DoNotOptimize(work.count);
  }
  state.counters["entries"] = finalCount;
  state.counters["pairs"] = double(pairs);
  state.counters["time/pair"] = benchmark::Counter(
      double(pairs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const SegmentTable& Table(int which) {
  static const SegmentTable tables[] = {Grid(), RandomInBox(), Fan(), Chords()};
  return tables[which];
}

const char* const kNames[] = {"grid", "random", "fan", "chords"};

std::string ArithmeticName() {
  return ActiveArithmetic() == Arithmetic::Hardware ? "hardware" : "software";
}

void BM_SplitAll(benchmark::State& state) {
  state.SetLabel(std::string(kNames[state.range(0)]) + ", " + ArithmeticName());
  RunPass(state, Table(int(state.range(0))), [](SegmentTable& t) { SplitAll(t, filter); });
}

// The same pass in the software arithmetic, whatever NO87 says.
void BM_SplitAllSoftware(benchmark::State& state) {
  const Arithmetic before = ActiveArithmetic();
  const SegmentTable& table = Table(int(state.range(0)));
  SelectArithmetic(Arithmetic::Software);
  state.SetLabel(std::string(kNames[state.range(0)]) + ", " + ArithmeticName());
  RunPass(state, table, [](SegmentTable& t) { SplitAll(t, filter); });
  SelectArithmetic(before);
}

void BM_PlainPass(benchmark::State& state) {
  state.SetLabel(kNames[state.range(0)]);
  RunPass(state, Table(int(state.range(0))), [](SegmentTable& t) { testing::PlainSplitPass(t); });
}

BENCHMARK(BM_SplitAll)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAllSoftware)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quelb
