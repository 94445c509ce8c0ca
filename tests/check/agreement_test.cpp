// quelb-check's summary held against quelb itself: on the same file, the report it
// predicts is the one quelb prints, the status matches, and its segment count fits
// the records quelb wrote (the pieces first, zeros after them).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "check_fixtures.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

using quelb::testing::ReadFileBytes;
using quelb::testing::RunProcess;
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

void ExpectAgreement(const std::string& input) {
  TempDir quelbDir, checkDir;
  WriteFileBytes(quelbDir / "VKT_TEMP.TXT", input);
  WriteFileBytes(checkDir / "VKT_TEMP.TXT", input);
  const auto quelb = RunProcess(QUELB_BINARY, quelbDir.path());
  const auto check = RunProcess(QUELB_CHECK_BINARY, checkDir.path());

  const std::string& summary = check.standardOutput;
  const std::string failed = "quelb ends with status 255 and the report \"";
  if (const std::size_t at = summary.find(failed); at != std::string::npos) {
    const std::size_t start = at + failed.size();
    const std::size_t end = summary.find("\"; it does not write", start);
    const std::string report = summary.substr(start, end - start);
    EXPECT_EQ(quelb.exitStatus, 255);
    EXPECT_EQ(check.exitStatus, 255);
    EXPECT_EQ(quelb.standardOutput, "\r\n" + report + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(quelbDir / "TEMP.TXT"));
    return;
  }
  ASSERT_NE(summary.find("quelb ends normally, with status 0 and no report\n"), std::string::npos)
      << summary;
  EXPECT_EQ(quelb.exitStatus, 0);
  EXPECT_EQ(quelb.standardOutput, "");
  EXPECT_NE(check.exitStatus, 255);
  // "N segment(s) after cutting", after the "; " that ends the count of lines read.
  const std::size_t cut = summary.find(" after cutting");
  ASSERT_NE(cut, std::string::npos) << summary;
  const std::size_t number = summary.rfind("; ", cut) + 2;
  const std::size_t pieces = std::stoul(summary.substr(number));
  const std::vector<std::string> records = CoordinateRecords(ReadFileBytes(quelbDir / "TEMP.TXT"));
  ASSERT_EQ(records.size(), 20u);
  for (std::size_t k = 0; k < 20; ++k) {
    SCOPED_TRACE(k + 1);
    // None of the fixtures has a piece from (0, 0) to (0, 0).
    EXPECT_EQ(records[k] == " 0 0 0 0\r", k >= pieces);
  }
}

TEST(QuelbCheckAgreementTest, EveryFixture) {
  for (const CheckFixture& fixture : CheckFixtures()) {
    SCOPED_TRACE(fixture.name);
    ExpectAgreement(fixture.input);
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
