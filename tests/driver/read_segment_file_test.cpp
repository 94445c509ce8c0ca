// The reading phase: which lines become which table entries, and every way a line
// can end the program, in process (the entry or the error and its location) and as
// the real program (the report, status 255, and "TEMP.TXT" neither created nor
// changed).
#include "driver/read_segment_file.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "coordinate_lines/coordinate_line.h"
#include "driver/program_steps.h"
#include "geometry/segment_table.h"
#include "errors/termination.h"
#include "support/channel_fixture.h"
#include "text/string_space.h"

namespace quelb {
namespace {

using testing::Channels;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::Table;
using testing::TempDir;
using testing::WriteFileBytes;

float Bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

struct Failure {
  ErrorWord error;
  CodeLocation where;
};

// Runs the reading phase on the file; the failure it ends in, if any.
std::optional<Failure> Read(const std::string& bytes) {
  WriteFileBytes("VKT_TEMP.TXT", bytes);
  Table() = SegmentTable{};
  try {
    ReadSegmentFile(*testing::TestRun::current);
  } catch (const RunTimeError& error) {
    return Failure{error.word(), error.where()};
  }
  return std::nullopt;
}

void ExpectEntry(int i, const Segment& expected) {
  const Segment got = Table().Entry(i);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x1), std::bit_cast<std::uint32_t>(expected.x1));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y1), std::bit_cast<std::uint32_t>(expected.y1));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x2), std::bit_cast<std::uint32_t>(expected.x2));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y2), std::bit_cast<std::uint32_t>(expected.y2));
}

// The same failure from the real program: its report and status, and the output
// file neither created nor changed.
void ExpectProgramFails(const std::string& input, const Failure& failure) {
  const std::string report = ErrorReport(failure.error, failure.where);
  for (const bool outputExists : {false, true}) {
    TempDir dir;
    if (!input.empty()) WriteFileBytes(dir / "VKT_TEMP.TXT", input);
    if (outputExists) WriteFileBytes(dir / "TEMP.TXT", "previous\r\n");
    const auto result = RunProcess(QuelbBinary(), dir.path());
    EXPECT_EQ(result.standardOutput, report);
    EXPECT_EQ(result.exitStatus, 255);
    if (outputExists) {
      EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), "previous\r\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / "TEMP.TXT"));
    }
  }
}

const std::string kOnes32765 = std::string(32765, '1');

// In a fresh current directory, every channel closed afterwards.
class ReadingPhaseTest : public testing::ChannelTest {};

TEST_F(ReadingPhaseTest, CoordinateLines) {
  const struct {
    std::string line;  // placed between "hd" and "lc2"
    Segment stored;    // when no error
    ErrorWord error;
    CodeLocation where;
  } rows[] = {
      {" 1 2 3 4", {1, 2, 3, 4}},
      {" 3 4 1 2", {1, 2, 3, 4}},  // exchanged because 3 > 1
      {" 5 1 5 9", {5, 9, 5, 1}},  // vertical: always exchanged
      {" 5 9 5 1", {5, 1, 5, 9}},
      {" -1.5 2 3 4", {-1.5f, 2, 3, 4}},
      {" 1 2 3 ", {1, 2, 3, 0}},             // field 4 is the lone trailing blank
      {"  1 2 3 4", {0, 1, 2, 34}},          // p1 = 2; " 3 4" reads as 34
      {" 1 2 3 4  ", {1, 2, 3, 4}},          // trailing blanks belong to field 4
      {" 1 2 3 4 5", {1, 2, 3, 45}},         // a further digit group joins on
      {" 1 2 3 4 x", {1, 2, 3, 4}},          // other text ends the number
      {" 1\t2 3 4 5", {4, 5, 12, 3}},        // a tab separates nothing: "1\t2" is 12
      {" 2 0 2 0", {2, 0, 2, 0}},            // equal endpoints: exchanged onto themselves
      {" -1E-400 1 0 2", {0, 2, -0.0f, 1}},  // -0 = +0: the second test exchanges
      // Rounded to single one after another: 0.1, a tie to even, the largest single,
      // a subnormal.
      {" 0.1 16777217 3.4028235E38 1E-40",
       {Bits(0x3DCCCCCD), 16777216.0f, Bits(0x7F7FFFFF), Bits(0x000116C2)}},
      {" 1 2 3", {}, Error::IllegalFunctionCall, Step::ReadCutField3},  // p3 = 0
      {" 1 2", {}, Error::IllegalFunctionCall, Step::ReadCutField2},    // p2 = 0
      {" ", {}, Error::IllegalFunctionCall, Step::ReadCutField1},       // p1 = 0
      {" 1.5% 2 3 4", {}, Error::TypeMismatch, Step::ReadConvertField1},
      {" 1 1E400 3 4", {}, Error::Overflow, Step::ReadConvertField2},  // beyond double
      {" 1 2 1E39 4", {}, Error::Overflow, Step::ReadStoreField3},     // beyond single
      {" 1 2 3 -3.5E38", {}, Error::Overflow, Step::ReadStoreField4},
      // A blank as the last byte of a 32767-byte line: p + 1 is beyond 16 bits.
      {" " + kOnes32765 + " ", {}, Error::Overflow, Step::ReadFind2},
      {" 1 " + std::string(32763, '2') + " ", {}, Error::Overflow, Step::ReadFind3},
      {" " + std::string(32767, '1'), {}, Error::IllegalFunctionCall, Step::ReadLine},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line.substr(0, 40));
    const std::string input = "hd\r\nlc1\r\n" + row.line + "\r\nlc2\r\n";
    const auto failure = Read(input);
    if (row.error == 0) {
      ASSERT_FALSE(failure) << failure->error;
      EXPECT_EQ(Table().count, 1);
      ExpectEntry(1, row.stored);
    } else {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->error, row.error);
      EXPECT_EQ(failure->where, row.where);
      ExpectProgramFails(input, {row.error, row.where});
    }
    CloseAllFiles(Channels());
  }
}

TEST_F(ReadingPhaseTest, LinesWithoutALeadingBlankAreSkipped) {
  const struct {
    std::string bytes;
    int count;
  } rows[] = {
      {"", 0},
      {"hd\r\nlc2\r\n\r\n\t1 2 3 4\r\n-1 2 3 4\r\n1 2 3 4", 0},
      {"\x1A 1 2 3 4\r\n", 0},
      {"hd\r\n 1 2 3 4\r\nlc1\r\n 0 4 4 0", 2},  // the last line has no terminator
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(Read(row.bytes));
    EXPECT_EQ(Table().count, row.count) << ::testing::PrintToString(row.bytes);
    EXPECT_EQ(NextFreeFileNumber(Channels()), 1);  // closed at its end
  }
  ExpectEntry(2, {0, 4, 4, 0});
}

TEST_F(ReadingPhaseTest, TheTableHolds3000Entries) {
  std::string lines;
  for (int i = 1; i <= 3000; ++i) lines.append(" ").append(std::to_string(i)).append(" 1 0 2\r\n");
  EXPECT_FALSE(Read(lines));
  EXPECT_EQ(Table().count, 3000);
  ExpectEntry(3000, {0, 2, 3000, 1});

  const struct {
    std::string last;
    Failure failure;
  } rows[] = {
      // The 3001st entry fails where it is stored, after its fields were read...
      {" 7 8 9 1", {Error::SubscriptOutOfRange, Step::ReadStoreEntry}},
      // ... so a malformed 3001st line reports its own error first.
      {" 7 8", {Error::IllegalFunctionCall, Step::ReadCutField2}},
  };
  for (const auto& row : rows) {
    const std::string input = lines + row.last + "\r\n";
    const auto failure = Read(input);
    ASSERT_TRUE(failure) << row.last;
    EXPECT_EQ(failure->error, row.failure.error);
    EXPECT_EQ(failure->where, row.failure.where);
    ExpectEntry(3000, {0, 2, 3000, 1});
    ExpectProgramFails(input, row.failure);
    CloseAllFiles(Channels());
  }
}

// An error tells what the reading was doing: the phase, the input line as an editor
// numbers it (a line feed, a carriage return and line feed, or a carriage return
// alone ends a line), the field of a coordinate line; each entry keeps its line.
TEST_F(ReadingPhaseTest, ErrorsSayWhatTheReadingWasDoing) {
  const struct {
    std::string bytes;
    ErrorWord error;
    Phase phase;
    int line;
    int field;
  } rows[] = {
      {"hd\r\n 1 2\r\n", Error::IllegalFunctionCall, Phase::TakeLine, 2, 2},
      // One line of quelb's on editor lines 1 and 2, ended by a carriage return alone.
      {"a\nb\r 1 2 3\r\n", Error::IllegalFunctionCall, Phase::TakeLine, 3, 3},
      {" 1 2 3 4\n 5 6 7 8\r\n 1 2", Error::IllegalFunctionCall, Phase::TakeLine, 3, 2},
      {"x\r\r\n 1 1E400 3 4", Error::Overflow, Phase::TakeLine, 3, 2},
      {std::string("lc1\r\n\0\r\n 1.5% 2 3 4", 19), Error::TypeMismatch, Phase::TakeLine, 3, 1},
      {"\r\r 1 2 3 -3.5E38\r\n", Error::Overflow, Phase::TakeLine, 3, 4},
      {"hd\r\n " + std::string(32767, '1'), Error::IllegalFunctionCall, Phase::ReadInput, 2, 0},
      {"", Error::FileNotFound, Phase::OpenInput, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.bytes.substr(0, 30)));
    if (row.bytes.empty()) {
      std::filesystem::remove("VKT_TEMP.TXT");
    } else {
      WriteFileBytes("VKT_TEMP.TXT", row.bytes);
    }
    try {
      ReadSegmentFile(*testing::TestRun::current);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.word(), row.error);
      EXPECT_EQ(error.phase(), row.phase);
      EXPECT_EQ(error.line(), row.line);
      EXPECT_EQ(error.field(), row.field);
    }
    CloseAllFiles(Channels());
  }
  // The 3001st coordinate line fails where it is stored, with no field.
  std::string lines = "hd\r\n";
  for (int i = 1; i <= 3001; ++i) lines += " 1 1 0 2\r\n";
  WriteFileBytes("VKT_TEMP.TXT", lines);
  Table() = SegmentTable{};
  try {
    ReadSegmentFile(*testing::TestRun::current);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.word(), Error::SubscriptOutOfRange);
    EXPECT_EQ(error.phase(), Phase::TakeLine);
    EXPECT_EQ(error.line(), 3002);
    EXPECT_EQ(error.field(), 0);
  }
  CloseAllFiles(Channels());
  EXPECT_FALSE(Read("hd\r\n 1 2 3 4\r\nlc1\r\r 0 4 4 0"));
  EXPECT_EQ(Table().count, 2);
  EXPECT_EQ(Table().line[1], 2);
  EXPECT_EQ(Table().line[2], 5);
}

// Each text that the test and the cut of a coordinate line make claims its bytes in
// the string space at its own step (the line's first byte, then with it the blank it
// is compared with; the blank of each search; each field with its blank): as the room
// left beside the line grows from none, 14 moves from step to step in their order
// until the line is read. Rows: the least room that gets past the step before, and the
// step that then fails (a search needs less room than the comparison before it).
TEST_F(ReadingPhaseTest, OutOfStringSpaceStopsEachStepOfACoordinateLine) {
  const TextString line(" 12 -345 6.789 1234567890");
  std::vector<std::pair<std::size_t, std::uint16_t>> got;
  std::optional<std::uint16_t> last = 0;
  for (std::size_t room = 0; room <= 16; ++room) {
    SetStringSpaceCapacity(StringSpaceInUse() + room);
    std::optional<std::uint16_t> failed;
    try {
      if (IsCoordinateLine(line)) ParseCoordinateLine(line);
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.word(), Error::OutOfStringSpace);
      failed = error.where().offset;
    }
    SetStringSpaceCapacity(kStringSpaceCapacity);
    if (failed != last) got.emplace_back(room, failed.value_or(0));
    last = failed;
  }
  const std::vector<std::pair<std::size_t, std::uint16_t>> expected = {
      {0, Step::ReadLeftPart.offset},   {1, Step::ReadCompare.offset},
      {2, Step::ReadCutField1.offset},  {3, Step::ReadCutField2.offset},
      {5, Step::ReadCutField3.offset},  {6, Step::ReadCutField4.offset},
      {11, 0},  // read whole
  };
  EXPECT_EQ(got, expected);
}

TEST_F(ReadingPhaseTest, MissingInputEndsTheProgramAtTheOpen) {
  ExpectProgramFails("", {Error::FileNotFound, Step::ReadOpen});
}

}  // namespace
}  // namespace quelb
