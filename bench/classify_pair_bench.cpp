// The classification of one pair (intersection test, crossing point, the cut's kind)
// in both backends (argument 0: the numeric unit, 1: the software implementation), on
// the pairs that the splitting pass cuts in a fan of lines through one point and in a
// grid: time per classified pair.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "geometry/classify_pair.h"
#include "numeric/extended.h"

namespace quelb {
namespace {

using Pairs = std::vector<std::pair<Segment, Segment>>;

// The first line of the fan, already cut at the origin, against every other line
// through it: each pair cuts the other line there.
Pairs FanPairs() {
  Pairs pairs;
  const Segment first{-1024, 741, 0, 0};
  for (int q = -740; q < 741; ++q) pairs.push_back({first, {-1024, float(-q), 1024, float(q)}});
  return pairs;
}

// Each horizontal line of a 38 x 38 grid against each vertical one: they cross inside both.
Pairs GridPairs() {
  Pairs pairs;
  for (int h = 0; h < 38; ++h) {
    for (int v = 0; v < 38; ++v) pairs.push_back({{-1, float(h), 38, float(h)}, {float(v), -1, float(v), 38}});
  }
  return pairs;
}

void BM_ClassifyPair(benchmark::State& state) {
  const Arithmetic before = ActiveArithmetic();
  const bool software = state.range(1) != 0;
  if (!software && !HardwareArithmeticAvailable()) state.SkipWithError("no hardware format");
  SelectArithmetic(software ? Arithmetic::Software : Arithmetic::Hardware);
  const Pairs pairs = state.range(0) == 0 ? GridPairs() : FanPairs();
  state.SetLabel(std::string(state.range(0) == 0 ? "grid" : "fan") + ", " +
                 (software ? "software" : "hardware"));
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i];
    benchmark::DoNotOptimize(ClassifyPair(a, b));
    if (++i == pairs.size()) i = 0;
  }
  SelectArithmetic(before);
}
BENCHMARK(BM_ClassifyPair)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
}  // namespace quelb
