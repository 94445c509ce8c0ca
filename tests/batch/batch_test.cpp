// quelb-batch as a user runs it, in fresh temporary folders, on every host: each
// folder's TEMP.TXT is what quelb writes there, one line per failed drawing, the
// summary, the exit statuses and folders from standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/drawings.h"
#include "batch/batch_runs.h"

namespace quelb {
namespace {

using namespace batch_runs;
using testing::LibraryDrawings;
using testing::NamedDrawing;

// Every drawing of the library's table in a folder of its own, and two folders that
// cannot be used: TEMP.TXT as quelb leaves it in each, the failures' lines, status 1.
TEST(BatchTest, EveryFolderAsQuelbLeavesItAndOneLinePerFailure) {
  TempDir dir;
  std::vector<std::string> folders, expectedLines;
  std::vector<Expected> expected;
  for (const NamedDrawing& drawing : LibraryDrawings(kSource)) {
    std::filesystem::create_directory(dir / drawing.name);
    WriteFileBytes(dir / drawing.name / "VKT_TEMP.TXT", drawing.bytes);
    folders.push_back(drawing.name);
    expected.push_back(QuelbOn(drawing.bytes));
    if (!expected.back().report.empty()) {
      expectedLines.push_back(drawing.name + ": " + expected.back().report);
    }
  }
  std::filesystem::create_directory(dir / "no_drawing");
  folders.insert(folders.begin() + 3, {"no_drawing", "missing"});
  expectedLines.push_back("no_drawing: File not found in module QUELB    at address 1F6A:005A");
  expectedLines.push_back("missing: Path not found in module QUELB    at address 1F6A:005A");
  std::sort(expectedLines.begin(), expectedLines.end());

  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    RunOptions options;
    options.arguments = {"-j", jobs};
    options.arguments.insert(options.arguments.end(), folders.begin(), folders.end());
    const RunResult run = RunProcess(kBatch, dir.path(), options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(SortedLines(run.standardOutput), expectedLines);
    const auto summary = SummaryOf(run.standardError);
    ASSERT_TRUE(summary) << run.standardError;
    EXPECT_EQ(summary->drawings, static_cast<long>(folders.size()));
    EXPECT_EQ(summary->failed, static_cast<long>(expectedLines.size()));
    std::size_t d = 0;
    for (const NamedDrawing& drawing : LibraryDrawings(kSource)) {
      EXPECT_EQ(OutputIn(dir / drawing.name), expected[d++].output) << drawing.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no_drawing" / "TEMP.TXT"));
  }
}

// Folders from standard input, by line ends (LF, or CR LF as a list written on
// Windows has them) or NUL bytes, with blank names passed over and the last without
// its separator; NO87's value is not printed.
TEST(BatchTest, FoldersFromStandardInput) {
  const std::string example = ReadFileBytes(kSource / "examples/VKT_TEMP.TXT");
  const std::string expected = ReadFileBytes(kSource / "examples/TEMP.TXT");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string separator;
  } ways[] = {{"lines", {}, "\n"}, {"CR LF lines", {}, "\r\n"}, {"-0", {"-0"}, std::string(1, '\0')}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const std::vector<std::string> names = {"a", "with blank", "c"};
    for (const auto& name : names) {
      std::filesystem::create_directory(dir / name);
      WriteFileBytes(dir / name / "VKT_TEMP.TXT", example);
    }
    const std::string& separator = way.separator;
    RunOptions options;
    options.arguments = way.arguments;
    options.standardInput = std::string("a") + separator + separator + "with blank" + separator + "c";
    options.environment["NO87"] = "yes";
    const RunResult run = RunProcess(kBatch, dir.path(), options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
    const auto summary = SummaryOf(run.standardError);
    ASSERT_TRUE(summary) << run.standardError;
    EXPECT_EQ(summary->drawings, 3);
    EXPECT_EQ(summary->failed, 0);
    for (const auto& name : names) EXPECT_EQ(OutputIn(dir / name), expected) << name;
  }
}

TEST(BatchTest, UsageHelpAndVersion) {
  TempDir dir;
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"-j"}, {"-j", "0"}, {"-j", "x"}, {"--jobs=-1"}, {"--bogus"}, {"-x"}}) {
    RunOptions options;
    options.arguments = wrong;
    const RunResult run = RunProcess(kBatch, dir.path(), options);
    EXPECT_EQ(run.exitStatus, 2) << wrong.back();
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find("Try 'quelb-batch --help'."), std::string::npos);
  }
  RunOptions help;
  help.arguments = {"--help"};
  const RunResult helped = RunProcess(kBatch, dir.path(), help);
  EXPECT_EQ(helped.exitStatus, 0);
  EXPECT_EQ(helped.standardOutput.rfind("Usage: quelb-batch", 0), 0u);
  RunOptions version;
  version.arguments = {"--version"};
  const RunResult shown = RunProcess(kBatch, dir.path(), version);
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown.standardOutput, std::string("quelb-batch ") + QUELB_LIBRARY_VERSION + "\n");
}

}  // namespace
}  // namespace quelb
