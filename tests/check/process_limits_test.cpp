// quelb-check under hostile process conditions: an output that cannot be written, an
// address-space limit, a drawing far larger than the memory it is given. It ends with
// a status of its own, and with one message on standard error when it could not
// finish; never by a signal, and never with its output lost without a word.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <string>

#include "support/address_sanitizer.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

using quelb::testing::kAddressSanitizer;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

constexpr const char* kTwoCrossingSegments = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";
constexpr const char* kOutOfMemory = "quelb-check: out of memory\n";
constexpr const char* kSkippedFirstLine =
    "VKT_TEMP.TXT:1: warning: this line is skipped: it begins with \"0\", and only a line "
    "that begins with a blank is a coordinate line\n";

// Runs command with /bin/sh in dir; CHECK in it names the program.
RunResult RunShell(const TempDir& dir, const std::string& command) {
  const std::string script = std::string("CHECK=") + QUELB_CHECK_BINARY + "\n" + command;
  return RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", script}});
}

// Four hundred skipped lines, each with its warning: some 50 KB of findings, more than
// the output's buffer holds, so that the writes fail while the reading still runs.
std::string ManySkippedLines() {
  std::string input;
  for (int k = 0; k < 400; ++k) input += "0 0 4 4\r\n";
  return input;
}

TEST(CheckProcessLimitsTest, OutputThatCannotBeWrittenEndsInStatus3WithTheReason) {
  const std::string full = "quelb-check: cannot write standard output: No space left on device\n";
  const struct {
    const char* what;
    std::string input;
    const char* command;
    std::string error;
  } rows[] = {
      {"a full device", kTwoCrossingSegments, "$CHECK >/dev/full", full},
      {"a full device, while the reading runs", ManySkippedLines(), "$CHECK >/dev/full", full},
      {"the help on a full device", "", "$CHECK --help >/dev/full", full},
      {"closed", kTwoCrossingSegments, "$CHECK >&-",
       "quelb-check: cannot write standard output: Bad file descriptor\n"},
      // A named pipe opened for reading and writing, opened again for writing, and the
      // first opening closed: a pipe that no one reads.
      {"a pipe without a reader", kTwoCrossingSegments,
       "mkfifo pipe && exec 4<>pipe 5>pipe 4<&- && $CHECK >&5",
       "quelb-check: cannot write standard output: Broken pipe\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    if (!row.input.empty()) WriteFileBytes(dir / "VKT_TEMP.TXT", row.input);
    // "$?" of a shell is 128 + N when a signal N ended the program.
    const auto result = RunShell(dir, std::string(row.command) + "; echo \"status $?\" >&2");
    EXPECT_EQ(result.standardError, row.error + "status 3\n");
    EXPECT_EQ(result.standardOutput, "");
  }
}

// One run under an address-space limit of kib KiB.
RunResult RunUnderAddressLimit(const TempDir& dir, long kib) {
  return RunShell(dir, "ulimit -v " + std::to_string(kib) + " && exec $CHECK");
}

// Not started: the C library's own start-up, which runs before the program's, could
// not get its memory; it ends with its fatal report and status 127, or by a signal
// with nothing said, before anything is printed.
bool NotStarted(const RunResult& result) {
  if (!result.standardOutput.empty()) return false;
  return result.exitStatus == 126 || result.exitStatus == 127 ||
         ((result.termSignal == SIGSEGV || result.termSignal == SIGKILL) &&
          result.standardError.empty());
}

#if defined(QUELB_PROGRAMS_EMULATED)
constexpr const char* kEmulated =
    "the limit bounds the emulator that runs the program here, whose own needs hide the "
    "program's";
#else
constexpr const char* kEmulated = nullptr;
#endif
constexpr const char* kSanitized =
    "the address sanitizer reserves more address space than any limit here";

// Memory runs out at every limit from well below the lowest one under which the check
// succeeds up to it, step by step: on the way the reading and the check cannot get the
// storage for a long line. Once started, every run ends with the whole output and
// status 1, or with the one message and status 3 after the findings made until then.
TEST(CheckProcessLimitsTest, AddressSpaceLimitEndsInOutOfMemoryOrTheWholeOutput) {
  if (kAddressSanitizer) GTEST_SKIP() << kSanitized;
  if (kEmulated != nullptr) GTEST_SKIP() << kEmulated;
  const std::string input =
      "0 0 4 4\r\nhd" + std::string(30000, '*') + "\r\n" + kTwoCrossingSegments;
  const std::string full = std::string(kSkippedFirstLine) +
                           "2 coordinate lines read; 4 segments after cutting; records 5 to 20 "
                           "of TEMP.TXT are zeros\n"
                           "quelb ends normally, with status 0 and no report\n"
                           "0 errors, 1 warning\n";
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  ASSERT_EQ(RunProcess(QUELB_CHECK_BINARY, dir.path()).standardOutput, full);
  // The lowest limit (KiB) under which the check succeeds, to a page.
  long fails = 0, succeeds = 1L << 22;
  while (succeeds - fails > 4) {
    const long middle = (fails + succeeds) / 2;
    (RunUnderAddressLimit(dir, middle).exitStatus == 1 ? succeeds : fails) = middle;
  }
  int started = 0, outOfMemory = 0;
  for (long kib = succeeds - 1024; kib <= succeeds; kib += 4) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    const auto result = RunUnderAddressLimit(dir, kib);
    if (NotStarted(result)) continue;
    ++started;
    ASSERT_EQ(result.termSignal, 0) << result.standardError;
    if (result.exitStatus == 3) {
      EXPECT_EQ(result.standardError, kOutOfMemory);
      EXPECT_EQ(full.substr(0, result.standardOutput.size()), result.standardOutput);
      ++outOfMemory;
    } else {
      EXPECT_EQ(result.exitStatus, 1) << result.standardError;
      EXPECT_EQ(result.standardOutput, full);
      EXPECT_EQ(result.standardError, "");
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made the check run out of memory";
  std::cout << "ulimit -v " << succeeds - 1024 << " to " << succeeds << " KiB: " << started
            << " runs started, " << outOfMemory << " of them ran out of memory\n";
}

// A drawing of 30 MB checked in 16 MB of address space, which could not even hold its
// bytes: a skipped line, five million command lines, two crossing coordinate lines, a
// zero byte and an end-of-file mark with a coordinate line after it, so that every
// finding that needs the file's bytes comes at a line number in the millions.
TEST(CheckProcessLimitsTest, ADrawingLargerThanTheAddressSpaceIsCheckedWhole) {
  if (kAddressSanitizer) GTEST_SKIP() << kSanitized;
  if (kEmulated != nullptr) GTEST_SKIP() << kEmulated;
  constexpr long kCommandLines = 5'000'000;
  std::string input = "0 0 4 4\r\n";
  const std::string command = "lc 1\r\n";
  input.reserve(input.size() + kCommandLines * command.size() + 64);
  for (long k = 0; k < kCommandLines; ++k) input += command;
  input += std::string(" 0 0 4 4\r\n 0 4 4 0\r\nl\0c2\r\n\x1A 1 2 3 4\r\n", 37);
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  // Line kCommandLines + k: the line k after the command lines end.
  const auto after = [](long k) { return std::to_string(kCommandLines + k); };
  const std::string expected =
      std::string(kSkippedFirstLine) + "VKT_TEMP.TXT:" + after(4) +
      ": warning: 1 zero byte in this line is dropped\n"
      "VKT_TEMP.TXT:" +
      after(5) +
      ": warning: end-of-file mark (byte 1A): quelb ignores the 10 bytes after it (line " +
      after(5) +
      "), among them 1 coordinate line\n"
      "2 coordinate lines read; 4 segments after cutting; records 5 to 20 of TEMP.TXT are "
      "zeros\n"
      "quelb ends normally, with status 0 and no report\n"
      "0 errors, 3 warnings\n";
  const auto result = RunShell(dir, "ulimit -v 16384 && exec $CHECK");
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, expected);
  EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
}  // namespace quelb::check::testing

#else
#include <gtest/gtest.h>

TEST(CheckProcessLimitsTest, NotOnWindows) {
  GTEST_SKIP() << "POSIX process limits, devices and named pipes";
}
#endif
