// Inputs at and past the program's limits, run end to end: each ends in a normal run
// with a 42-line plot script or in one numbered report with status 255 (and then no
// "TEMP.TXT"), never in anything else, and the same input always gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/output_checks.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::ExpectedPlotScript;
using testing::IsPlotScript;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::ReportedMessage;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr std::uint16_t kCodeSegment = 0x1F6A;

struct Outcome {
  int status = -1;
  int signal = 0;
  std::string console;
  std::string message;  // of the report, when there is one
  std::optional<std::string> output;
};

Outcome RunOn(const std::string& input) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  const auto result = RunProcess(QuelbBinary(), dir.path());
  Outcome outcome{result.exitStatus, result.termSignal, result.standardOutput,
                  ReportedMessage(result.standardOutput, kCodeSegment), std::nullopt};
  if (std::filesystem::exists(dir / "TEMP.TXT")) outcome.output = ReadFileBytes(dir / "TEMP.TXT");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(ReadFileBytes(dir / "VKT_TEMP.TXT"), input) << "the input was changed";
  return outcome;
}

// Either a normal run with a well-formed plot script, or a report and no output file.
void ExpectCleanEnd(const Outcome& outcome) {
  EXPECT_EQ(outcome.signal, 0);
  if (outcome.status == 0) {
    EXPECT_EQ(outcome.console, "");
    EXPECT_TRUE(outcome.output && IsPlotScript(*outcome.output));
  } else {
    EXPECT_EQ(outcome.status, 255);
    EXPECT_NE(outcome.message, "") << "not one numbered report: " << outcome.console;
    EXPECT_EQ(outcome.output, std::nullopt);
  }
}

// Blank, k, blank, 0, blank, k, blank, 1: a vertical segment at x = k.
std::string VerticalLine(int k) {
  return std::string(" ")
      .append(std::to_string(k))
      .append(" 0 ")
      .append(std::to_string(k))
      .append(" 1");
}

// count coordinate lines, line k given by make(k), each ended by CR LF.
template <typename Make>
std::string CoordinateLines(int count, Make make) {
  std::string text;
  for (int k = 1; k <= count; ++k) text.append(make(k)).append("\r\n");
  return text;
}

TEST(BadInputTest, LimitsOfTheTableAndOfALine) {
  // One horizontal segment crossed by 1600 vertical ones: every cut appends two pieces.
  const auto crossing = [](int k) {
    return std::string(" ")
        .append(std::to_string(k))
        .append(" -1 ")
        .append(std::to_string(k))
        .append(" 1");
  };
  const struct {
    const char* what;
    std::string input;
    const char* message;
  } rows[] = {
      {"3001 coordinate lines", CoordinateLines(3001, VerticalLine), "Subscript out of range"},
      {"a pass that cuts past entry 3000", " 0 0 2000 0\r\n" + CoordinateLines(1600, crossing),
       "Subscript out of range"},
      {"a line of 40000 bytes", " 1 2 3 4" + std::string(40000 - 8, ' ') + "\r\n",
       "Illegal function call"},
      {"a line of 32768 blanks", std::string(32768, ' ') + "\r\n", "Illegal function call"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome outcome = RunOn(row.input);
    ExpectCleanEnd(outcome);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.message, row.message);
  }
}

TEST(BadInputTest, OddButValidInputsRunNormally) {
  // Vertical segments are stored with their endpoints exchanged.
  std::vector<std::string> firstTwentyVertical;
  for (int k = 1; k <= 20; ++k) {
    firstTwentyVertical.push_back(std::string(" ")
                                      .append(std::to_string(k))
                                      .append(" 1 ")
                                      .append(std::to_string(k))
                                      .append(" 0"));
  }
  const struct {
    const char* what;
    std::string input;
    std::string output;
  } rows[] = {
      {"only end-of-file marks", std::string(1000, '\x1A'), ExpectedPlotScript({})},
      // p1, p2 and p3 are positions 2, 3 and 4: four blank fields, all zero.
      {"a coordinate line of 32767 blanks", std::string(32767, ' ') + "\r\n",
       ExpectedPlotScript({})},
      {"3000 coordinate lines", CoordinateLines(3000, VerticalLine),
       ExpectedPlotScript(firstTwentyVertical)},
      {"every field with an accepted type mark", " 1! 2# 3% 4&\r\n",
       ExpectedPlotScript({" 1 2 3 4"})},
      {"radix fields with marks", " &H1F% &O17& &HFFFF& 7#\r\n",
       ExpectedPlotScript({" 31 15 65535 7"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome outcome = RunOn(row.input);
    ExpectCleanEnd(outcome);
    EXPECT_EQ(outcome.status, 0) << outcome.console;
    EXPECT_EQ(outcome.output, row.output);
  }
}

TEST(BadInputTest, FieldsThatTheConversionRefuses) {
  const struct {
    const char* input;
    const char* message;
  } rows[] = {
      {" 1.5% 2 3 4", "Type mismatch"},
      {" 1 2 3 32768%", "Type mismatch"},
      {" 1 2 &H10000% 4", "Type mismatch"},
      {" 1 1E3& 3 4", "Type mismatch"},
      {" 1 2 3 1.23456@", "Type mismatch"},
      {" 1E400% 2 3 4", "Type mismatch"},             // the mark is examined before the overflow
      {" 1.7976931348623159E308 0 0 0", "Overflow"},  // past the largest double
      {" 0 0 0 -1E99999", "Overflow"},
      {" 1.7976931348623158E308 0 0 0", "Overflow"},  // the largest double, past single
      {" 0 3.4028236E38 0 0", "Overflow"},            // rounds past the largest single
      {" 0 0 -3.4028236E38 0", "Overflow"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    const Outcome outcome = RunOn(std::string("hd\r\n") + row.input + "\r\nlc2\r\n");
    ExpectCleanEnd(outcome);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(outcome.message, row.message);
  }
}

TEST(BadInputTest, NumbersAtTheEndsOfSingleRangeRunNormally) {
  const struct {
    const char* input;
    const char* written;
  } rows[] = {
      // The largest single; x1 = x2, so the endpoints are exchanged.
      {" 3.4028235E38 -3.4028235E38 3.4028235E38 3.4028235E38",
       " 3.402823E+38 3.402823E+38 3.402823E+38-3.402823E+38"},
      {" 0 1.401298E-45 1 -1.401298E-45", " 0 1.401298E-45 1-1.401298E-45"},  // smallest subnormal
      // The smallest normal single and the largest subnormal below it.
      {" 0 1.1754944E-38 1 -1.1754942E-38", " 0 1.175494E-38 1-1.175494E-38"},
      {" 0 4.9E-324 1 1E-400", " 0 0 1 0"},  // a subnormal double and underflow: zero in single
      {" 0 -1E-400 1 -2.2250738585072014E-308", " 0 0 1 0"},  // negative zeros print as 0
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    const Outcome outcome = RunOn(std::string(row.input) + "\r\n");
    ExpectCleanEnd(outcome);
    EXPECT_EQ(outcome.status, 0) << outcome.console;
    EXPECT_EQ(outcome.output, ExpectedPlotScript({row.written}));
  }
}

TEST(BadInputTest, EverySeedOfTheFuzzCorpusEndsCleanlyAndAlike) {
  const auto corpus = std::filesystem::path(QUELB_SOURCE_DIR) / "fuzz/corpus/plot_scripts";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string input = ReadFileBytes(entry.path());
    const Outcome first = RunOn(input);
    ExpectCleanEnd(first);
    const Outcome second = RunOn(input);
    EXPECT_EQ(second.console, first.console);
    EXPECT_EQ(second.output, first.output);
    ++seeds;
  }
  EXPECT_GT(seeds, 30);
}

TEST(BadInputTest, TenMegabytesOfRandomBytesEndCleanlyAndAlike) {
  std::mt19937_64 random(20261220);
  std::string input(10 << 20, '\0');
  for (char& byte : input) byte = static_cast<char>(random());
  const Outcome first = RunOn(input);
  ExpectCleanEnd(first);
  const Outcome second = RunOn(input);
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.console, first.console);
  EXPECT_EQ(second.output, first.output);
}

}  // namespace
}  // namespace quelb
