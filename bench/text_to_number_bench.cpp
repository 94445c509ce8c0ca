// The number texts of the reading phase: one TextToNumber per coordinate field, and
// the text operations that cut the fields out of a line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/text_string.h"
#include "number_text/text_to_number.h"

namespace {

// Fields as the reader cuts them: the blank in front, then the number.
const std::vector<quelb::TextString>& Fields() {
  static const std::vector<quelb::TextString> fields = [] {
    std::vector<quelb::TextString> made;
    for (const char* text : {" 12.5", " -7", " .25", " 1.5E+07", " 0.07466946", " 3", " 123.4567",
                             " -0.001953125", " 9.999946E-41", " 4096"}) {
      made.emplace_back(text);
    }
    return made;
  }();
  return fields;
}

void BM_TextToNumberField(benchmark::State& state) {
  const auto& fields = Fields();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(quelb::TextToNumber(fields[i++ % fields.size()]));
}
BENCHMARK(BM_TextToNumberField);

// The longest read: 255 characters of digits.
void BM_TextToNumberFullWindow(benchmark::State& state) {
  const quelb::TextString text(std::string("1").append(300, '0'));
  for (auto _ : state) benchmark::DoNotOptimize(quelb::TextToNumber(text));
}
BENCHMARK(BM_TextToNumberFullWindow);

// One coordinate line cut into its four fields, as the reader does it.
void BM_CutCoordinateLine(benchmark::State& state) {
  const quelb::TextString line(" 12.5 -7 0.25 1.5E+07");
  const quelb::TextString blank(" ");
  for (auto _ : state) {
    const std::int16_t p1 = quelb::FindText(2, line, blank);
    const std::int16_t p2 = quelb::FindText(static_cast<std::int16_t>(p1 + 1), line, blank);
    const std::int16_t p3 = quelb::FindText(static_cast<std::int16_t>(p2 + 1), line, blank);
    benchmark::DoNotOptimize(quelb::MiddlePart(line, 1, static_cast<std::int16_t>(p1 - 1)));
    benchmark::DoNotOptimize(quelb::MiddlePart(line, p1, static_cast<std::int16_t>(p2 - p1)));
    benchmark::DoNotOptimize(quelb::MiddlePart(line, p2, static_cast<std::int16_t>(p3 - p2)));
    benchmark::DoNotOptimize(quelb::MiddlePart(line, p3, 32767));
  }
}
BENCHMARK(BM_CutCoordinateLine);

}  // namespace
