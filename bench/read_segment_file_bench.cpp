// The reading phase on real files: a full table of 3000 coordinate lines, and a file
// of long lines that are all skipped (the line reader alone). Bytes per second are
// the file's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/read_segment_file.h"
#include "geometry/segment_table.h"

namespace quelb {
namespace {

// A fresh directory made current for the benchmark, removed afterwards.
class InputFile {
 public:
  explicit InputFile(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelb-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::ofstream(dir_ / "VKT_TEMP.TXT", std::ios::binary) << bytes;
  }
  ~InputFile() {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_, saved_;
};

// The run the reading fills, in force while it reads (out of the stack).
quelb::Run run;

void Run(benchmark::State& state, const std::string& bytes) {
  InputFile file(bytes);
  const RunScope scope(run.context);
  for (auto _ : state) {
    run.table = SegmentTable{};
    ReadSegmentFile(run);
    benchmark::DoNotOptimize(run.table.count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// 3000 coordinate lines, each after a colour line: " i<a> -(i mod 97)<b> <c> (3000 - i)<d>".
struct Fractions {
  const char* a;
  const char* b;
  const char* c;  // the third number whole
  const char* d;
};

std::string CoordinateLines(const Fractions& f) {
  std::string bytes = "hd\r\n";
  for (int i = 0; i < 3000; ++i) {
    bytes += "lc" + std::to_string(i % 6) + "\r\n " + std::to_string(i) + f.a + " -" +
             std::to_string(i % 97) + f.b + " " + f.c + " " + std::to_string(3000 - i) + f.d +
             "\r\n";
  }
  return bytes;
}

void BM_Read3000CoordinateLines(benchmark::State& state) {
  Run(state, CoordinateLines({".25", ".5", "1.5E+02", ""}));
}
BENCHMARK(BM_Read3000CoordinateLines)->Unit(benchmark::kMicrosecond);

// The same lines with fractions that no double holds exactly (tenths, hundredths),
// so that every number goes through the decimal scaling.
void BM_Read3000InexactCoordinateLines(benchmark::State& state) {
  Run(state, CoordinateLines({".37", ".1", "1.53E+02", ".7"}));
}
BENCHMARK(BM_Read3000InexactCoordinateLines)->Unit(benchmark::kMicrosecond);

void BM_ReadSkippedLongLines(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += "x" + std::string(16000, 'y') + "\r\n";
  Run(state, bytes);
}
BENCHMARK(BM_ReadSkippedLongLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelb
