// The end of the program after a run-time error and after a normal run, seen from
// outside: console bytes and exit status of a process.
#include "errors/termination.h"

#include <gtest/gtest.h>

#include "errors/message_table.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::RunProcess;
using testing::TempDir;
using testing::TestTool;

// Segment and offset are printed as four upper-case hexadecimal digits each, with leading zeros
// kept: 0x005A becomes 005A. The report both begins and ends with a carriage return and line feed.
TEST(ErrorReportTest, NumberedErrorsCarryTheWholeLocationPart) {
  EXPECT_EQ(ErrorReport(53, {0x1F6A, 0x005A}),
            "\r\nFile not found in module QUELB    at address 1F6A:005A\r\n");
  EXPECT_EQ(ErrorReport(6, {0, 0xBEEF}),
            "\r\nOverflow in module QUELB    at address 0000:BEEF\r\n");
}

// The word decides more than the text. 0x9007 and 0x9400 are followed by the location, while
// 0x9802 drops it even though an address is passed.
TEST(ErrorReportTest, ClassesShapeTheReport) {
  EXPECT_EQ(ErrorReport(0x9007, {1, 2}),
            "\r\nOut of stack space in module QUELB    at address 0001:0002\r\n");
  EXPECT_EQ(ErrorReport(0x9400, {1, 2}),
            "\r\nNo line number in module QUELB    at address 0001:0002\r\n");
  EXPECT_EQ(ErrorReport(0x9802, {1, 2}), "\r\nOut of memory\r\n");
  // A number without a record.
  EXPECT_EQ(ErrorReport(8, {0, 0}),
            "\r\nUnprintable error in module QUELB    at address 0000:0000\r\n");
}

TEST(MessageTableTest, EveryNumberedTextOfTheProgram) {
  // Not every word is looked up by its low byte alone: 0x1035 gives the text of 53, its low byte,
  // but 0x8007 has a text of its own and not that of 7.
  const struct {
    ErrorWord word;
    const char* text;
  } rows[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {16, "String formula too complex"},
      {25, "Device fault"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {69, "Communication-buffer overflow"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {80, "Feature removed"},
      {255, "Unprintable error"},
      {0x1035, "File not found"},
      {0x8007, "Hit any key to return to system"},
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorMessageText(row.word), row.text) << row.word;
}

// The tool takes the error number in decimal and the address parts in hexadecimal, so "11" is
// division by zero and "250" appears as 0250. The report belongs on standard output, and standard
// error must stay empty.
TEST(ProgramEndTest, RaisedErrorPrintsReportAndExits255) {
  TempDir dir;
  const auto result =
      RunProcess(TestTool("raise_error"), dir.path(), {.arguments = {"11", "1f6a", "250"}});
  EXPECT_EQ(result.standardOutput,
            "\r\nDivision by zero in module QUELB    at address 1F6A:0250\r\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 255);
}

TEST(ProgramEndTest, StartupClassErrorPrintsOnlyItsText) {
  TempDir dir;
  // No address is passed, and the report of this word shows none.
  const auto result = RunProcess(TestTool("raise_error"), dir.path(), {.arguments = {"0x9801"}});
  EXPECT_EQ(result.standardOutput, "\r\nError during run-time initialization\r\n");
  EXPECT_EQ(result.exitStatus, 255);
}

// Without arguments the tool raises nothing, which gives the baseline for a silent end with status
// 0.
TEST(ProgramEndTest, NormalEndPrintsNothingAndExits0) {
  TempDir dir;
  const auto result = RunProcess(TestTool("raise_error"), dir.path());
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.exitStatus, 0);
}

// The tool gets no arguments here, so the NO87 text is the only output and the status stays 0. Two
// leading blanks are dropped from "  emulate it", but the blank inside it stays.
TEST(ProgramEndTest, No87ValueIsPrintedOnceWithLeadingBlanksSkipped) {
  TempDir dir;
  const struct {
    const char* value;
    const char* printed;
  } rows[] = {
      {"  emulate it", "emulate it\r\n"},
      {"x", "x\r\n"},
      {"", ""},            // set but empty: nothing
      {"   ", ""},         // only blanks: nothing
      {"\tx", "\tx\r\n"},  // only blanks (byte 32) are skipped
  };
  for (const auto& row : rows) {
    const auto result =
        RunProcess(TestTool("raise_error"), dir.path(), {.environment = {{"NO87", row.value}}});
    EXPECT_EQ(result.standardOutput, row.printed) << '"' << row.value << '"';
    EXPECT_EQ(result.exitStatus, 0);
  }
  // The NO87 text comes before the error report. Its own line end and the report's leading one
  // together make the empty line between them.
  const auto failing = RunProcess(TestTool("raise_error"), dir.path(),
                                  {.arguments = {"6", "0", "0"}, .environment = {{"NO87", "yes"}}});
  EXPECT_EQ(failing.standardOutput,
            "yes\r\n\r\nOverflow in module QUELB    at address 0000:0000\r\n");
  EXPECT_EQ(failing.exitStatus, 255);
}

#if !defined(_WIN32)
// A report that cannot be written must not change how the program ends.
TEST(ProgramEndTest, ClosedStandardOutputStillEnds255) {
  TempDir dir;
  // The shell closes standard output before the tool starts.
  const std::string command = "exec " + TestTool("raise_error") + " 53 0 0 >&-";
  // Because of exec the tool replaces the shell, so the signal and the status read below are the
  // tool's own and not the shell's account of them.
  const auto result = RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", command}});
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.exitStatus, 255);
}

TEST(ProgramEndTest, BrokenPipeOnStandardOutputStillEnds255) {
  TempDir dir;
  // The reader, true, exits at once, and the sleep gives it time to do so before the tool writes.
  // A pipeline returns the status of its last command, so the tool's status is echoed to standard
  // error instead. Death by SIGPIPE would show there as 141, which is 128 + 13, and not as 255.
  const std::string command =
      "(sleep 0.2; " + TestTool("raise_error") + " 53 0 0; echo \"status $?\" >&2) | true";
  const auto result = RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", command}});
  EXPECT_EQ(result.standardError, "status 255\n");
}

#else
// The skip keeps the gap visible in the Windows test results, where the two tests above are not
// compiled.
TEST(ProgramEndTest, ShellRedirectionsNotOnWindows) {
  GTEST_SKIP() << "closing standard output and breaking its pipe are done with a POSIX shell";
}
#endif

}  // namespace
}  // namespace quelb
