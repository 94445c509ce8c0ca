// What the tests of quelb-batch share: where the programs are, quelb's own result in
// a fresh folder, the summary line read back, and the test helpers they use (a test
// file takes them all with one using-directive).
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace quelb::batch_runs {

using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunProcess;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFileBytes;

inline const std::filesystem::path kSource = QUELB_SOURCE_DIR;
inline const std::string kBatch = QUELB_BATCH_BINARY;

inline std::optional<std::string> OutputIn(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder / "TEMP.TXT")) return std::nullopt;
  return ReadFileBytes(folder / "TEMP.TXT");
}

// quelb in a fresh folder of its own with the drawing: TEMP.TXT and the report line.
struct Expected {
  std::optional<std::string> output;
  std::string report;  // without CR and LF
};
inline Expected QuelbOn(const std::string& drawing) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", drawing);
  const RunResult run = RunProcess(testing::QuelbBinary(), dir.path());
  std::string report;
  for (char c : run.standardOutput) {
    if (c != '\r' && c != '\n') report += c;
  }
  return {OutputIn(dir.path()), report};
}

inline std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The summary line, its drawings and failures; nullopt when the text is not exactly
// one summary line.
struct Summary {
  long drawings = -1, failed = -1;
};
inline std::optional<Summary> SummaryOf(const std::string& text) {
  Summary summary;
  double seconds = 0, rate = 0;
  int end = 0;
  const int got = std::sscanf(text.c_str(), "quelb-batch: %ld drawings, %ld failed, %lf s, %lf drawings a second\n%n",
                              &summary.drawings, &summary.failed, &seconds, &rate, &end);
  if (got != 4 || static_cast<std::size_t>(end) != text.size() || text.back() != '\n') return std::nullopt;
  return summary;
}

}  // namespace quelb::batch_runs
