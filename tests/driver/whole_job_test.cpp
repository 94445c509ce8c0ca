// The whole job on the built program: "VKT_TEMP.TXT" in, every crossing cut, the plot
// script "TEMP.TXT" out, compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "support/output_checks.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::ExpectedPlotScript;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFileBytes;

const std::filesystem::path kSource = QUELB_SOURCE_DIR;

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An input plot script: command lines around the coordinate lines.
std::string Drawing(const std::vector<std::string>& coordinateLines) {
  std::vector<std::string> lines = {"hd", "lc1"};
  lines.insert(lines.end(), coordinateLines.begin(), coordinateLines.end());
  lines.push_back("lc2");
  return Lines(lines);
}

struct Job {
  RunResult result;
  std::optional<std::string> output;  // "TEMP.TXT", when there is one
};

// Runs quelb in a fresh directory holding this input (none when nullopt) and, when
// given, an existing "TEMP.TXT".
Job RunJob(const std::optional<std::string>& input,
           const std::optional<std::string>& existingOutput = std::nullopt) {
  TempDir dir;
  if (input) WriteFileBytes(dir / "VKT_TEMP.TXT", *input);
  if (existingOutput) WriteFileBytes(dir / "TEMP.TXT", *existingOutput);
  Job job{RunProcess(QuelbBinary(), dir.path()), std::nullopt};
  if (std::filesystem::exists(dir / "TEMP.TXT")) job.output = ReadFileBytes(dir / "TEMP.TXT");
  return job;
}

void ExpectCleanRun(const Job& job, const std::string& expected) {
  EXPECT_EQ(job.result.exitStatus, 0);
  EXPECT_EQ(job.result.standardOutput, "");
  ASSERT_TRUE(job.output.has_value());
  EXPECT_EQ(*job.output, expected);
}

TEST(WholeJobTest, TypicalRunGivesItsFortyTwoLines) {
  const auto fixture = kSource / "tests/driver/fixtures/typical_run";
  ExpectCleanRun(RunJob(ReadFileBytes(fixture / "VKT_TEMP.TXT")),
                 ReadFileBytes(fixture / "TEMP.TXT"));
}

TEST(WholeJobTest, BundledExampleReproducesItsOutput) {
  ExpectCleanRun(RunJob(ReadFileBytes(kSource / "examples/VKT_TEMP.TXT")),
                 ReadFileBytes(kSource / "examples/TEMP.TXT"));
}

// Horizontal segments never meet, so the table holds exactly what was read: entry k is
// (-k.5, k)-(k.25, k), its first number right after the "-" sign position.
TEST(WholeJobTest, AlwaysTwentyRecordsWhateverTheCount) {
  for (const int count : {0, 2, 20, 25}) {
    std::vector<std::string> input, entries;
    for (int k = 1; k <= count; ++k) {
      const std::string n = std::to_string(k);
      input.push_back(" -" + n + ".5 " + n + " " + n + ".25 " + n);
      entries.push_back("-" + n + ".5 " + n + " " + n + ".25 " + n);
    }
    if (entries.size() > 20) entries.resize(20);  // entries 21 and up are not written
    const Job job = RunJob(Drawing(input));
    SCOPED_TRACE(count);
    ExpectCleanRun(job, ExpectedPlotScript(entries));
  }
}

TEST(WholeJobTest, ColourOfEverySixthRecordIsZero) {
  const Job job = RunJob(Drawing({}));
  ASSERT_TRUE(job.output.has_value());
  // Lines 12, 24 and 36 are the colour lines of records 6, 12 and 18.
  for (const int line : {12, 24, 36}) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = job.output->find("\r\n", start) + 2;
    EXPECT_EQ(job.output->substr(start, 6), "lc 0\r\n") << line;
  }
}

// Small drawings, each as read from its coordinate lines and as it comes out cut.
// Vertical segments are given bottom end last: the reader stores them reversed.
TEST(WholeJobTest, DrawingsComeOutCutAtTheirCrossings) {
  const struct {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> entries;
  } rows[] = {
      {"negative coordinates follow the number before without a blank",
       {" 1 -2 3 4", " -5 -6 -1 -2", " -0.25 -7 -0.125 8"},
       {" 1-2 3 4", "-5-6-1-2", "-.25-7-.125 8"}},
      {"apart", {" 0 0 1 1", " 2 0 3 5"}, {" 0 0 1 1", " 2 0 3 5"}},
      {"crossing inside both",
       {" 0 0 4 4", " 0 4 4 0"},
       {" 0 0 2 2", " 0 4 2 2", " 2 2 4 4", " 2 2 4 0"}},
      {"one ends on the other", {" 0 0 4 0", " 2 3 2 0"}, {" 0 0 2 0", " 2 0 2 3", " 2 0 4 0"}},
      {"a later cut found against an appended piece",
       {" 0 0 6 0", " 1 1 1 -1", " 3 1 3 -1"},
       {" 0 0 1 0", " 1-1 1 0", " 3-1 3 0", " 1 0 3 0", " 1 0 1 1", " 3 0 3 1", " 3 0 6 0"}},
      {"three through one point",
       {" 0 0 4 4", " 0 4 4 0", " 0 2 4 2"},
       {" 0 0 2 2", " 0 4 2 2", " 0 2 2 2", " 2 2 4 4", " 2 2 4 0", " 2 2 4 2"}},
      {"crossing at a point with a fraction",
       {" 0 0 3 1", " 0 1 3 0"},
       {" 0 0 1.5 .5", " 0 1 1.5 .5", " 1.5 .5 3 1", " 1.5 .5 3 0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectCleanRun(RunJob(Drawing(row.input)), ExpectedPlotScript(row.entries));
  }
}

TEST(WholeJobTest, ExistingLongerOutputIsReplacedInFull) {
  const auto fixture = kSource / "tests/driver/fixtures/typical_run";
  ExpectCleanRun(RunJob(ReadFileBytes(fixture / "VKT_TEMP.TXT"), std::string(5000, 'x')),
                 ReadFileBytes(fixture / "TEMP.TXT"));
}

// A coordinate line of four integers, each after a blank.
std::string CoordinateLine(std::initializer_list<int> values) {
  std::string line;
  for (int v : values) {
    line += ' ';
    line += std::to_string(v);
  }
  return line;
}

// h horizontal and v vertical lines that all cross each other: the splitting pass
// makes h + v + 2hv entries of them.
std::vector<std::string> GridLines(int h, int v) {
  std::vector<std::string> lines;
  for (int k = 0; k < h; ++k) lines.push_back(CoordinateLine({-1, k, v, k}));
  for (int k = 0; k < v; ++k) lines.push_back(CoordinateLine({k, -1, k, h}));
  return lines;
}

// A run that fails while reading or splitting never opens the output file.
TEST(WholeJobTest, FailedReadingOrSplittingLeavesExistingOutputUntouched) {
  const std::string existing = "hd\r\nlc 1\r\n 9 9 9 9\r\nlc2\r\n";
  const struct {
    const char* name;
    std::optional<std::string> input;
    const char* report;
  } rows[] = {
      {"no input file", std::nullopt,
       "\r\nFile not found in module QUELB    at address 1F6A:005A\r\n"},
      {"only three numbers", Drawing({" 1 2 3"}),
       "\r\nIllegal function call in module QUELB    at address 1F6A:017C\r\n"},
      {"a lone blank", Drawing({" "}),
       "\r\nIllegal function call in module QUELB    at address 1F6A:011E\r\n"},
      {"type mark that does not fit", Drawing({" 1.5% 2 3 4"}),
       "\r\nType mismatch in module QUELB    at address 1F6A:0125\r\n"},
      {"beyond double precision", Drawing({" 1 2 3 1E400"}),
       "\r\nOverflow in module QUELB    at address 1F6A:01AE\r\n"},
      {"beyond single precision", Drawing({" 1E39 2 3 4"}),
       "\r\nOverflow in module QUELB    at address 1F6A:012C\r\n"},
      {"collinear overlapping diagonals", Drawing({" 0 0 2 2", " 1 1 3 3"}),
       "\r\nOverflow in module QUELB    at address 1F6A:0250\r\n"},
      // 11 + 130 + 2 * 11 * 130 = 3001 entries, one more than the table holds.
      {"cut past the table's capacity", Drawing(GridLines(11, 130)),
       "\r\nSubscript out of range in module QUELB    at address 1F6A:0250\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Job job = RunJob(row.input, existing);
    EXPECT_EQ(job.result.standardOutput, row.report);
    EXPECT_EQ(job.result.exitStatus, 255);
    EXPECT_EQ(job.output, existing);
  }
}

// The writing phase's own failure: the output name is taken by a directory.
TEST(WholeJobTest, OutputThatCannotBeOpenedFailsAtTheOpening) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", Drawing({" 0 0 4 4"}));
  std::filesystem::create_directory(dir / "TEMP.TXT");
  const auto result = RunProcess(QuelbBinary(), dir.path());
  EXPECT_EQ(result.standardOutput,
            "\r\nPath/File access error in module QUELB    at address 1F6A:0287\r\n");
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "TEMP.TXT"));
}

}  // namespace
}  // namespace quelb
