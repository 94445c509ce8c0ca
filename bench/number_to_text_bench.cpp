// The number texts of the writing phase: one SingleToText per coordinate.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "number_text/number_to_text.h"

namespace {

// Patterns spread over every exponent by a prime stride (no infinity or NaN).
std::vector<float> SpreadValues() {
  std::vector<float> values;
  for (std::uint32_t i = 0, bits = 0; values.size() < 4096; ++i, bits += 2654435761u) {
    if (((bits >> 23) & 0xFF) != 0xFF) values.push_back(std::bit_cast<float>(bits));
  }
  return values;
}

void BM_SingleToText(benchmark::State& state) {
  const auto values = SpreadValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quelb::SingleToText(values[i++ % values.size()]));
  }
}
BENCHMARK(BM_SingleToText);

void BM_IntegerToText(benchmark::State& state) {
  std::int16_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(quelb::IntegerToText(k++));
}
BENCHMARK(BM_IntegerToText);

}  // namespace
