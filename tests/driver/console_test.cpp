// What quelb itself shows on the console: nothing on a normal run, the NO87 line
// when that variable holds a value, the usage or the version when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "quelb/quelb_version.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kTwoCrossingSegments = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";

long FileCount(const std::filesystem::path& folder) {
  return std::distance(std::filesystem::directory_iterator(folder),
                       std::filesystem::directory_iterator());
}

// Arguments other than "--help" or "--version" alone ask nothing: the job runs.
TEST(QuelbConsoleTest, NormalRunPrintsNothingAndIgnoresArguments) {
  const std::vector<std::string> argumentLists[] = {
      {"--help", "x"}, {"-h"}, {"--HELP"}, {"--version=2"}, {"help"}, {"--version", "--help"}};
  for (const auto& arguments : argumentLists) {
    SCOPED_TRACE(arguments.front() + " and " + std::to_string(arguments.size() - 1) + " more");
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
    const auto result = RunProcess(QuelbBinary(), dir.path(), {.arguments = arguments});
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT").substr(0, 20), "hd\r\nlc 1\r\n 0 0 2 2\r\n");
  }
}

// "--help" or "--version" as the one argument answers on standard output and ends
// with status 0 before anything is opened: in a drawing's folder with an old output
// neither file changes, and an empty folder stays empty.
TEST(QuelbConsoleTest, HelpAndVersionTouchNoFile) {
  const std::string usage =
      "Usage: quelb\r\n"
      "       quelb --help | --version\r\n"
      "\r\n"
      "Reads the drawing VKT_TEMP.TXT in the current folder, cuts every straight\r\n"
      "segment where it crosses another, and writes the result as TEMP.TXT in the\r\n"
      "same folder: 42 lines, holding the first 20 segments after the cut. It asks\r\n"
      "nothing; other arguments are ignored.\r\n"
      "\r\n"
      "Exit status: 0 when TEMP.TXT was written, with nothing printed; 255 after one\r\n"
      "error report on standard output, such as\r\n"
      "  File not found in module QUELB    at address 1F6A:005A\r\n"
      "\r\n"
      "quelb-check says what quelb will make of a drawing, and why; quelb-svg draws\r\n"
      "it. More in 'man quelb' and in the README.\r\n";
  const struct {
    const char* argument;
    std::string answer;
  } rows[] = {{"--help", usage}, {"--version", std::string("quelb ") + QUELB_VERSION + "\r\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.argument);
    TempDir drawing;
    WriteFileBytes(drawing / "VKT_TEMP.TXT", kTwoCrossingSegments);
    WriteFileBytes(drawing / "TEMP.TXT", "old output\r\n");
    const auto answered = RunProcess(QuelbBinary(), drawing.path(), {.arguments = {row.argument}});
    EXPECT_EQ(answered.standardOutput, row.answer);
    EXPECT_EQ(answered.standardError, "");
    EXPECT_EQ(answered.exitStatus, 0);
    EXPECT_EQ(ReadFileBytes(drawing / "VKT_TEMP.TXT"), kTwoCrossingSegments);
    EXPECT_EQ(ReadFileBytes(drawing / "TEMP.TXT"), "old output\r\n");
    EXPECT_EQ(FileCount(drawing.path()), 2);

    TempDir empty;
    const auto elsewhere = RunProcess(QuelbBinary(), empty.path(), {.arguments = {row.argument}});
    EXPECT_EQ(elsewhere.standardOutput, row.answer);
    EXPECT_EQ(elsewhere.exitStatus, 0);
    EXPECT_EQ(FileCount(empty.path()), 0);
  }
}

TEST(QuelbConsoleTest, No87ValueIsPrintedBeforeTheRun) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
  const auto shown =
      RunProcess(QuelbBinary(), dir.path(), {.environment = {{"NO87", " no coprocessor"}}});
  EXPECT_EQ(shown.standardOutput, "no coprocessor\r\n");
  EXPECT_EQ(shown.exitStatus, 0);
  const auto empty = RunProcess(QuelbBinary(), dir.path(), {.environment = {{"NO87", ""}}});
  EXPECT_EQ(empty.standardOutput, "");
  EXPECT_EQ(empty.exitStatus, 0);
}

}  // namespace
}  // namespace quelb
