// Faults of the operating system, injected at each call in turn as a countdown: let
// N calls succeed, fail call N + 1 (once, or from then on), for N = 0, 1, 2, ...
// until no fault fires. Every run must end with the error that the failing call
// gives, status 255, every descriptor closed once, and "TEMP.TXT" holding exactly
// the bytes the system accepted (a prefix of the full plot script) or, when the
// fault came before the file was cut, its old contents.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/program_steps.h"
#include "errors/run_time_error.h"
#include "errors/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::TestTool;
using testing::WriteFileBytes;

// Twenty horizontal segments that cross nothing, with long number texts, so that the
// plot script takes three flushes of the 512-byte buffer (two full, the rest at close).
std::string LongLinesInput() {
  std::string input = "hd\r\n";
  for (int k = 11; k <= 30; ++k) {
    const std::string y = "-1.234567E-" + std::to_string(k);
    input += "lc1\r\n -1.234567E+07 " + y + " -1.234567E+06 " + y + "\r\n";
  }
  return input + "lc2\r\n";
}

// Longer than the new plot script, so that a missing cut shows.
const std::string kOldOutput(3000, 'o');

struct Journal {
  std::map<std::string, long> values;
  long operator[](const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? -1 : found->second;
  }
};

Journal ReadJournal(const std::filesystem::path& file) {
  Journal journal;
  std::istringstream in(ReadFileBytes(file));
  std::string name;
  long value = 0;
  while (in >> name >> value) journal.values[name] = value;
  return journal;
}

struct FaultRun {
  testing::RunResult result;
  Journal journal;
  std::optional<std::string> output;
};

FaultRun RunWithFault(const std::string& fault, bool oldOutput) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", LongLinesInput());
  if (oldOutput) WriteFileBytes(dir / "TEMP.TXT", kOldOutput);
  FaultRun run;
  run.result = RunProcess(
      TestTool("quelb_with_faults"), dir.path(),
      {.environment = {{"QUELB_FAULT", fault}, {"QUELB_FAULT_LOG", (dir / "journal").string()}}});
  run.journal = ReadJournal(dir / "journal");
  if (std::filesystem::exists(dir / "TEMP.TXT")) run.output = ReadFileBytes(dir / "TEMP.TXT");
  return run;
}

// The plot script of a run without faults.
const std::string& FullOutput() {
  static const std::string full = [] {
    const FaultRun run = RunWithFault("", false);
    EXPECT_EQ(run.result.exitStatus, 0);
    return run.output.value_or("");
  }();
  return full;
}

// Steps of the writing phase at which a flush can happen: every print, and the close.
const std::vector<CodeLocation> kFlushSteps = {Step::WritePrintHeader, Step::WritePrintColour,
                                               Step::WritePrintLine, Step::WritePrintTrailer,
                                               Step::WriteClose};

struct FaultRow {
  const char* file;
  const char* call;
  const char* mode;
  ErrorWord error;  // what the failing call gives; 0: the program copes, the run ends normally
  std::vector<CodeLocation> steps;
};

const FaultRow kRows[] = {
    {"TEMP.TXT", "open", "once", Error::TooManyFiles, {Step::WriteOpen}},
    {"TEMP.TXT", "open", "always", Error::PathFileAccessError, {Step::WriteOpen}},
    {"TEMP.TXT", "truncate", "once", Error::DeviceIoError, kFlushSteps},
    {"TEMP.TXT", "truncate", "always", Error::PathFileAccessError, kFlushSteps},
    {"TEMP.TXT", "write", "once", Error::DiskFull, kFlushSteps},
    {"TEMP.TXT", "write", "always", Error::DeviceIoError, kFlushSteps},
    {"TEMP.TXT", "write", "once", Error::PermissionDenied, kFlushSteps},
    {"TEMP.TXT", "write", "always", Error::PathFileAccessError, kFlushSteps},
    // A short count is retried: a disk that takes half of each write fills up in the
    // end, one that takes half once is no failure.
    {"TEMP.TXT", "write", "shortalways", Error::DiskFull, kFlushSteps},
    {"TEMP.TXT", "write", "short", 0, {}},
    // An interrupted call is made again.
    {"TEMP.TXT", "open", "interrupted", 0, {}},
    {"TEMP.TXT", "write", "interrupted", 0, {}},
    {"VKT_TEMP.TXT", "read", "interrupted", 0, {}},
    {"TEMP.TXT", "seek", "once", Error::DeviceIoError, {Step::WriteClose}},
    {"TEMP.TXT", "close", "once", Error::DeviceIoError, {Step::WriteClose}},
    {"TEMP.TXT", "close", "always", Error::DiskFull, {Step::WriteClose}},
    {"VKT_TEMP.TXT", "open", "once", Error::TooManyFiles, {Step::ReadOpen}},
    {"VKT_TEMP.TXT", "read", "always", Error::DeviceIoError, {Step::ReadAtEnd, Step::ReadLine}},
};

// The setting of the fault tool for the row's fault point n.
std::string Setting(const FaultRow& row, long n) {
  const bool errorMode = std::string(row.mode) == "once" || std::string(row.mode) == "always";
  return std::string(row.file) + ':' + row.call + ':' + std::to_string(n) + ':' + row.mode + ':' +
         std::to_string(errorMode ? row.error : 0);
}

std::string Describe(const FaultRow& row, long n, bool oldOutput) {
  return Setting(row, n) + (oldOutput ? " over an old TEMP.TXT" : " with no TEMP.TXT");
}

bool IsReportAtOneOf(const std::string& console, ErrorWord error,
                     const std::vector<CodeLocation>& steps) {
  for (const CodeLocation& step : steps) {
    if (console == ErrorReport(error, step)) return true;
  }
  return false;
}

void ExpectFailedRun(const FaultRow& row, const FaultRun& run, bool oldOutput) {
  EXPECT_EQ(run.result.exitStatus, 255);
  EXPECT_TRUE(IsReportAtOneOf(run.result.standardOutput, row.error, row.steps))
      << run.result.standardOutput;
  if (std::string(row.mode).rfind("short", 0) != 0) {
    EXPECT_EQ(run.journal["changedAfter"], 0) << "the file was changed after the fault";
  }
  if (std::string(row.file) != "TEMP.TXT" || !run.journal["cut"]) {
    // The fault came before the file was created or cut: it is as it was.
    EXPECT_EQ(run.output, oldOutput ? std::optional(kOldOutput) : std::nullopt);
    return;
  }
  const auto accepted = static_cast<std::size_t>(run.journal["written"]);
  ASSERT_TRUE(run.output.has_value());
  EXPECT_EQ(*run.output, FullOutput().substr(0, accepted));
  EXPECT_EQ(run.output->size(), accepted) << "bytes accepted by the system are missing";
}

TEST(WriteFaultTest, EveryFaultPointEndsInItsErrorWithTheAcceptedBytesInTheFile) {
  ASSERT_GT(FullOutput().size(), 1024u) << "the plot script must take three flushes";
  for (const FaultRow& row : kRows) {
    for (const bool oldOutput : {false, true}) {
      long n = 0;
      for (;; ++n) {
        ASSERT_LT(n, 64) << "the fault never stopped firing: " << Describe(row, n, oldOutput);
        const FaultRun run = RunWithFault(Setting(row, n), oldOutput);
        SCOPED_TRACE(Describe(row, n, oldOutput));
        EXPECT_EQ(run.result.termSignal, 0);
        EXPECT_EQ(run.result.standardError, "");
        EXPECT_EQ(run.journal["open"], 0) << "a descriptor was left open";
        EXPECT_EQ(run.journal["reclosed"], 0) << "a descriptor was closed twice";
        if (run.journal["fired"] == 1 && row.error != 0) {
          ExpectFailedRun(row, run, oldOutput);
          continue;
        }
        EXPECT_EQ(run.result.exitStatus, 0);
        EXPECT_EQ(run.result.standardOutput, "");
        EXPECT_EQ(run.output, FullOutput());
        if (run.journal["fired"] != 1) break;
      }
      // Every fault point of the row was reached at least once; a file that this run
      // creates is never cut.
      const bool cutAsked = std::string(row.call) != "truncate" || oldOutput;
      EXPECT_EQ(n > 0, cutAsked) << Describe(row, n, oldOutput);
    }
  }
}

}  // namespace
}  // namespace quelb
