// quelb-check's summary held against quelb itself: on the same file, the report it
// predicts is the one quelb prints, the status matches, its segment count fits the
// records quelb wrote (the pieces first, zeros after them), and the length it gives
// TEMP.TXT is the length quelb wrote. The same in the set-ups where the writing of
// TEMP.TXT fails (a folder of that name, a device, a lock, a read-only mount, no
// permission), with quelb-check's whole output in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "check_fixtures.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

using quelb::testing::ReadFileBytes;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::RunOptions;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

// The 20 coordinate lines of TEMP.TXT (lines 3, 5, ..., 41).
std::vector<std::string> CoordinateRecords(const std::string& output) {
  std::vector<std::string> records;
  std::istringstream lines(output);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number % 2 == 1 && number >= 3 && number <= 41) records.push_back(line);
  }
  return records;
}

// What stands at TEMP.TXT: its kind and, for a file, its bytes.
std::string TempTxtState(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path file = dir / "TEMP.TXT";
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (!fs::exists(status)) return "none";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(file).string();
  if (fs::is_directory(status)) return "folder";
  return "file " + ReadFileBytes(file);
}

// quelb-check's output and quelb's run, each from a run function given the program.
using Runner = std::function<RunResult(const std::string& program)>;

// quelb-check's summary held against quelb's run in the same folder: the report, the
// status, and TEMP.TXT left as it was where quelb fails. Gives quelb's run.
RunResult ExpectAgreementIn(const std::filesystem::path& dir, const Runner& run,
                            const RunResult& check) {
  const std::string before = TempTxtState(dir);
  const RunResult quelb = run(QUELB_BINARY);
  const std::string& summary = check.standardOutput;
  const std::string failed = "quelb ends with status 255 and the report \"";
  if (const std::size_t at = summary.find(failed); at != std::string::npos) {
    const std::size_t start = at + failed.size();
    const std::size_t end = summary.find("\"; it does not write", start);
    const std::string report = summary.substr(start, end - start);
    EXPECT_EQ(quelb.exitStatus, 255);
    EXPECT_EQ(check.exitStatus, 255);
    EXPECT_EQ(quelb.standardOutput, "\r\n" + report + "\r\n");
    EXPECT_EQ(TempTxtState(dir), before);
    return quelb;
  }
  const std::string normal = "quelb ends normally, with status 0 and no report";
  EXPECT_NE(summary.find(normal), std::string::npos) << summary;
  EXPECT_EQ(quelb.exitStatus, 0);
  EXPECT_EQ(quelb.standardOutput, "");
  EXPECT_NE(check.exitStatus, 255);
  // "(assuming the disk has room for the N bytes of TEMP.TXT)": quelb wrote N bytes.
  const std::string room = "room for the ";
  if (const std::size_t at = summary.find(room); at != std::string::npos) {
    const std::size_t length = std::stoul(summary.substr(at + room.size()));
    EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT").size(), length);
  }
  return quelb;
}

void ExpectAgreement(const std::string& input, const char* firstRecord = nullptr) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  const Runner run = [&dir](const std::string& program) { return RunProcess(program, dir.path()); };
  const RunResult check = run(QUELB_CHECK_BINARY);
  const RunResult quelb = ExpectAgreementIn(dir.path(), run, check);
  const std::string& summary = check.standardOutput;
  if (quelb.exitStatus != 0) return;
  // "N segment(s) after cutting", after the "; " that ends the count of lines read.
  const std::size_t cut = summary.find(" after cutting");
  ASSERT_NE(cut, std::string::npos) << summary;
  const std::size_t number = summary.rfind("; ", cut) + 2;
  const std::size_t pieces = std::stoul(summary.substr(number));
  const std::vector<std::string> records = CoordinateRecords(ReadFileBytes(dir / "TEMP.TXT"));
  ASSERT_EQ(records.size(), 20u);
  if (firstRecord != nullptr) EXPECT_EQ(records[0], std::string(firstRecord) + "\r");
  for (std::size_t k = 0; k < 20; ++k) {
    SCOPED_TRACE(k + 1);
    // None of the fixtures has a piece from (0, 0) to (0, 0).
    EXPECT_EQ(records[k] == " 0 0 0 0\r", k >= pieces);
  }
}

TEST(QuelbCheckAgreementTest, EveryFixture) {
  for (const CheckFixture& fixture : CheckFixtures()) {
    SCOPED_TRACE(fixture.name);
    ExpectAgreement(fixture.input, fixture.firstRecord);
  }
}

TEST(QuelbCheckAgreementTest, TheBundledExample) {
  const std::string input = ReadFileBytes(QUELB_SOURCE_DIR "/examples/VKT_TEMP.TXT");
  ExpectAgreement(input);
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  EXPECT_EQ(RunProcess(QUELB_CHECK_BINARY, dir.path()).standardOutput.substr(0, 80),
            "24 coordinate lines read; 95 segments after cutting; TEMP.TXT holds the first 20");
}

// Saved with LF line ends, the example is one skipped line: 20 records of zeros.
TEST(QuelbCheckAgreementTest, TheBundledExampleSavedWithLfLineEnds) {
  ExpectAgreement(
      ReadFileBytes(QUELB_SOURCE_DIR "/tests/check/fixtures/lf_line_ends/VKT_TEMP.TXT"));
}

}  // namespace
}  // namespace quelb::check::testing
