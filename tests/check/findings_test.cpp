// quelb-check run as a process on small plot scripts, each showing one finding:
// its whole output and its exit status, and nothing written beside the file.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "check_fixtures.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::RunOptions;
using quelb::testing::RunProcess;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

TEST(QuelbCheckTest, EachFixtureGivesItsFindingsAndStatus) {
  for (const CheckFixture& fixture : CheckFixtures()) {
    SCOPED_TRACE(fixture.name);
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", fixture.input);
    const auto run = RunProcess(QUELB_CHECK_BINARY, dir.path());
    EXPECT_EQ(run.standardOutput, fixture.expected);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitStatus, fixture.status);
    // It never writes TEMP.TXT, nor anything else.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// A file saved with LF line ends, as a whole file beside what quelb-check says of it.
TEST(QuelbCheckTest, TheBundledExampleSavedWithLfLineEnds) {
  const std::string fixture = QUELB_SOURCE_DIR "/tests/check/fixtures/lf_line_ends/";
  RunOptions options;
  options.arguments = {"VKT_TEMP.TXT"};
  const auto run = RunProcess(QUELB_CHECK_BINARY, fixture, options);
  EXPECT_EQ(run.standardOutput, ReadFileBytes(fixture + "expected.txt"));
  EXPECT_EQ(run.exitStatus, 1);
}

TEST(QuelbCheckTest, TheBundledExampleHasNoFindings) {
  RunOptions options;
  options.arguments = {"examples/VKT_TEMP.TXT"};
  const auto run = RunProcess(QUELB_CHECK_BINARY, QUELB_SOURCE_DIR, options);
  EXPECT_EQ(run.standardOutput,
            "24 coordinate lines read; 95 segments after cutting; TEMP.TXT holds the first 20\n"
            "quelb ends normally, with status 0 and no report (assuming the disk has room for "
            "the 342 bytes of TEMP.TXT)\n"
            "no findings\n");
  EXPECT_EQ(run.exitStatus, 0);
}

#ifndef _WIN32
// A named pipe for TEMP.TXT: quelb would wait for a reader, so quelb-check says what it
// assumes, and opens nothing of it (it would wait as well).
TEST(QuelbCheckTest, TempTxtAPipe) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", " 0 0 8 8\r\n 0 8 8 0\r\n");
  ASSERT_EQ(::mkfifo((dir / "TEMP.TXT").c_str(), 0666), 0);
  const auto run = RunProcess(QUELB_CHECK_BINARY, dir.path());
  EXPECT_EQ(run.standardOutput,
            "2 coordinate lines read; 4 segments after cutting; records 5 to 20 of TEMP.TXT are "
            "zeros\n"
            "quelb ends normally, with status 0 and no report (assuming a program reads the pipe "
            "TEMP.TXT: quelb waits until one opens it, then writes the 329 bytes into it)\n"
            "no findings\n");
  EXPECT_EQ(run.exitStatus, 0);
}
#endif

// What quelb-check says of a file that is not there: the name as given, then the
// report quelb itself ends with.
std::string NotFound(const std::string& name) {
  return name +
         ": error: File not found: there is no such file\n"
         "0 coordinate lines read\n"
         "quelb ends with status 255 and the report \"File not found in module QUELB    at "
         "address 1F6A:005A\"; it does not write TEMP.TXT\n"
         "1 error, 0 warnings\n";
}

TEST(QuelbCheckTest, FileNamesAndUsage) {
  TempDir dir;
  WriteFileBytes(dir / "drawing.txt", " 0 0 4 4\r\n 1 2 3\r\n");
  const struct {
    std::vector<std::string> arguments;
    std::string output, error;
    int status;
  } rows[] = {
      // A file by another name and in another folder, named as given.
      {{(dir / "drawing.txt").string()},
       (dir / "drawing.txt").string() +
           ":2: error: Illegal function call: this coordinate line has fewer than four fields "
           "(a coordinate line is a blank and four numbers separated by single blanks)\n"
           "1 coordinate line read\n"
           "quelb ends with status 255 and the report \"Illegal function call in module QUELB"
           "    at address 1F6A:017C\"; it does not write TEMP.TXT\n"
           "1 error, 0 warnings\n",
       "",
       255},
      // No VKT_TEMP.TXT in the current directory: quelb's own report.
      {{}, NotFound("VKT_TEMP.TXT"), "", 255},
      // After "--" a name that begins with a minus sign is a file.
      {{"--", "-x"}, NotFound("-x"), "", 255},
      {{"-x"}, "", "quelb-check: unknown option -x\nTry 'quelb-check --help'.\n", 2},
      {{"a", "b"}, "", "quelb-check: only one file can be checked\nTry 'quelb-check --help'.\n", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output + row.error);
    RunOptions options;
    options.arguments = row.arguments;
    const auto run = RunProcess(QUELB_CHECK_BINARY, dir.path(), options);
    EXPECT_EQ(run.standardOutput, row.output);
    EXPECT_EQ(run.standardError, row.error);
    EXPECT_EQ(run.exitStatus, row.status);
  }
  // -h and --help give the same text, even beside a file name, and check nothing.
  std::string helpText;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"drawing.txt", "--help"}}) {
    RunOptions help;
    help.arguments = arguments;
    const auto run = RunProcess(QUELB_CHECK_BINARY, dir.path(), help);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.standardOutput.rfind("Usage: quelb-check [FILE]\n", 0), 0u);
    if (helpText.empty()) helpText = run.standardOutput;
    EXPECT_EQ(run.standardOutput, helpText);
  }
}

}  // namespace
}  // namespace quelb::check::testing
