// The extended arithmetic in both backends (argument 0: the numeric unit, 1: the
// software implementation): single operations, the store to single, and a crossing
// point computed as the splitting pass computes one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/extended.h"

namespace quelb {
namespace {

// Chooses the backend of the benchmark's argument for its lifetime.
class Backend {
 public:
  explicit Backend(benchmark::State& state) : before_(ActiveArithmetic()) {
    const bool software = state.range(0) != 0;
    if (!software && !HardwareArithmeticAvailable()) state.SkipWithError("no hardware format");
    SelectArithmetic(software ? Arithmetic::Software : Arithmetic::Hardware);
    state.SetLabel(software ? "software" : "hardware");
  }
  ~Backend() { SelectArithmetic(before_); }

 private:
  Arithmetic before_;
};

// Coordinates of drawings: moderate magnitudes with full single significands.
std::vector<float> Coordinates() {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> spread(-1000.0f, 1000.0f);
  std::vector<float> values(4096);
  for (float& v : values) v = spread(random);
  return values;
}

// The timed loop runs inside one instance of the backend's value type.
template <typename Op>
void RunBinary(benchmark::State& state, Op op) {
  const Backend backend(state);
  const auto values = Coordinates();
  WithActiveArithmetic([&]<typename Real>() {
    std::vector<Real> operands;
    for (float v : values) operands.push_back(Real::FromSingle(v));
    std::size_t i = 0;
    for (auto _ : state) {
      const Real r = op(operands[i % 4096], operands[(i + 1) % 4096]);
      benchmark::DoNotOptimize(r);
      ++i;
    }
  });
}

void BM_ExtendedAdd(benchmark::State& state) {
  RunBinary(state, [](auto a, auto b) { return a + b; });
}
void BM_ExtendedMultiply(benchmark::State& state) {
  RunBinary(state, [](auto a, auto b) { return a * b; });
}
void BM_ExtendedDivide(benchmark::State& state) {
  RunBinary(state, [](auto a, auto b) { return a / b; });
}
BENCHMARK(BM_ExtendedAdd)->Arg(0)->Arg(1);
BENCHMARK(BM_ExtendedMultiply)->Arg(0)->Arg(1);
BENCHMARK(BM_ExtendedDivide)->Arg(0)->Arg(1);

// A product of two coordinates stored into single precision: one rounding.
void BM_ExtendedToSingle(benchmark::State& state) {
  const Backend backend(state);
  const auto values = Coordinates();
  WithActiveArithmetic([&]<typename Real>() {
    std::vector<Real> products;
    for (std::size_t k = 0; k < values.size(); ++k) {
      products.push_back(Real::FromSingle(values[k]) *
                         Real::FromSingle(values[(k + 1) % values.size()]));
    }
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(products[i++ % products.size()].ToSingle());
  });
}
BENCHMARK(BM_ExtendedToSingle)->Arg(0)->Arg(1);

// The crossing point of two segments: loads, the determinant, one quotient and the
// stored coordinates, as one intersection costs. Computed in Real.
template <typename Real>
float CrossingCoordinates(const float* v) {
  const Real x1 = Real::FromSingle(v[0]), y1 = Real::FromSingle(v[1]);
  const Real x2 = Real::FromSingle(v[2]), y2 = Real::FromSingle(v[3]);
  const Real x3 = Real::FromSingle(v[4]), y3 = Real::FromSingle(v[5]);
  const Real x4 = Real::FromSingle(v[6]), y4 = Real::FromSingle(v[7]);
  const Real dxa = x2 - x1, dya = y2 - y1, dxb = x4 - x3, dyb = y4 - y3;
  const Real denominator = dxa * dyb - dya * dxb;
  const Real t = ((x3 - x1) * dyb - (y3 - y1) * dxb) / denominator;
  return (x1 + t * dxa).ToSingle() + (y1 + t * dya).ToSingle();
}

// With the backend chosen once per crossing, as the geometry does.
void BM_CrossingPoint(benchmark::State& state) {
  const Backend backend(state);
  const auto v = Coordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    const float* at = &v[(i++ * 8) % (v.size() - 8)];
    benchmark::DoNotOptimize(
        WithActiveArithmetic([at]<typename Real>() { return CrossingCoordinates<Real>(at); }));
  }
}
BENCHMARK(BM_CrossingPoint)->Arg(0)->Arg(1);

}  // namespace
}  // namespace quelb
