// No memory left: the allocation countdown of the test tool quelb_out_of_memory
// fails allocation N = 1, 2, ... of a run, once or from then on, until a run asks
// for fewer. Every run ends with status 0 and the run's own result, or with status
// 255 and one report of 7 "Out of memory" (never a signal); a failure before the
// output is opened leaves an existing "TEMP.TXT" as it was, a later one leaves the
// lines printed before it. Nothing allocates before the program starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "driver/program_steps.h"
#include "errors/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::RunResult;
using testing::TempDir;
using testing::TestTool;
using testing::WriteFileBytes;

constexpr const char* kExistingOutput = "an older TEMP.TXT\r\n";

struct FaultedRun {
  RunResult result;
  std::string output;                    // TEMP.TXT afterwards
  std::map<std::string, long> journal;   // the tool's counts
};

FaultedRun RunWithFault(const std::string& drawing, const std::string& fault) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", drawing);
  WriteFileBytes(dir / "TEMP.TXT", kExistingOutput);
  const fs::path log = dir / "journal";
  FaultedRun run;
  run.result = RunProcess(TestTool("quelb_out_of_memory"), dir.path(),
                          {.environment = {{"QUELB_ALLOCATION_FAULT", fault},
                                           {"QUELB_FAULT_LOG", log.string()}}});
  run.output = ReadFileBytes(dir / "TEMP.TXT");
  // A run that a signal ended has written none.
  if (!fs::exists(log)) return run;
  std::string name;
  long value;
  std::istringstream lines(ReadFileBytes(log));
  while (lines >> name >> value) run.journal[name] = value;
  return run;
}

// The location of a report of 7, when console is exactly one.
bool OutOfMemoryReport(const std::string& console, CodeLocation& where) {
  const std::string any = ErrorReport(Error::OutOfMemory, {});
  if (console.size() != any.size()) return false;
  const std::size_t at = any.size() - 2 - 9;
  where.segment = static_cast<std::uint16_t>(std::strtoul(console.substr(at, 4).c_str(), nullptr, 16));
  where.offset = static_cast<std::uint16_t>(std::strtoul(console.substr(at + 5, 4).c_str(), nullptr, 16));
  return console == ErrorReport(Error::OutOfMemory, where);
}

// Runs the countdown over the drawing in both modes; total is the number of
// allocations of the unfaulted run, steps the offsets of the steps reported.
void Countdown(const std::string& drawing, long& total, std::set<std::uint16_t>& steps) {
  // The allocations of a run are the same in both arithmetics: the countdown, some
  // thousand runs, is run in the first pass of the suite only.
  if (std::getenv("NO87") != nullptr) GTEST_SKIP() << "run in the pass without NO87";
  const FaultedRun clean = RunWithFault(drawing, "0:once");
  EXPECT_EQ(clean.journal.at("beforeMain"), 0);
  EXPECT_EQ(clean.journal.at("fired"), 0);
  total = clean.journal.at("allocations");
  for (const char* mode : {"once", "always"}) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::to_string(n) + ":" + mode);
      const FaultedRun run = RunWithFault(drawing, std::to_string(n) + ":" + mode);
      ASSERT_EQ(run.result.termSignal, 0) << run.result.standardError;
      EXPECT_EQ(run.result.standardError, "");
      if (run.journal.at("fired") == 0) {
        // Past the last allocation: the run as without the countdown.
        EXPECT_EQ(n, total + 1);
        EXPECT_EQ(run.result.exitStatus, clean.result.exitStatus);
        EXPECT_EQ(run.result.standardOutput, clean.result.standardOutput);
        EXPECT_EQ(run.output, clean.output);
        break;
      }
      CodeLocation where;
      ASSERT_TRUE(OutOfMemoryReport(run.result.standardOutput, where))
          << run.result.standardOutput;
      EXPECT_EQ(run.result.exitStatus, 255);
      steps.insert(where.offset);
      if (where.offset <= Step::WriteOpen.offset) {
        EXPECT_EQ(run.output, kExistingOutput);
      } else {
        // Cut at the open, then the lines printed before the failure.
        EXPECT_EQ(clean.output.substr(0, run.output.size()), run.output);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

std::string Example() {
  return ReadFileBytes(fs::path(QUELB_SOURCE_DIR) / "examples" / "VKT_TEMP.TXT");
}

TEST(AllocationFaultsTest, NormalRun) {
  long total = 0;
  std::set<std::uint16_t> steps;
  Countdown(Example(), total, steps);
  if (IsSkipped() || HasFatalFailure()) return;
  std::cout << "normal run: allocations 1 to " << total << " failed in turn\n";
}

// The example after a command line of 600 bytes, with a coordinate line whose
// fourth field runs on in 100 blanks: texts longer than a text object holds in
// itself are allocated while the pieces of a line are joined and its fields are
// cut, so allocations fail in the reading of lines too, not only in the opens.
TEST(AllocationFaultsTest, LongLines) {
  std::string drawing = "hd" + std::string(600, '*') + "\r\n" + Example();
  drawing.insert(drawing.find("\r\n", drawing.size() / 2) + 2,
                 " 1 2 3 4" + std::string(100, ' ') + "\r\n");
  long total = 0;
  std::set<std::uint16_t> steps;
  Countdown(drawing, total, steps);
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_TRUE(steps.count(Step::ReadLine.offset)) << "no allocation of a line failed";
  EXPECT_TRUE(steps.count(Step::ReadCutField4.offset)) << "no allocation of a field failed";
  std::cout << "long lines: allocations 1 to " << total << " failed in turn\n";
}

// The example with a coordinate line of three fields after its first half: the
// reading ends there with 5.
TEST(AllocationFaultsTest, ErroringRun) {
  std::string drawing = Example();
  drawing.insert(drawing.find("\r\n", drawing.size() / 2) + 2, " 1 2 3\r\n");
  const FaultedRun clean = RunWithFault(drawing, "0:once");
  ASSERT_EQ(clean.result.exitStatus, 255);
  ASSERT_EQ(clean.result.standardOutput.find("Illegal function call"), 2u);
  long total = 0;
  std::set<std::uint16_t> steps;
  Countdown(drawing, total, steps);
  if (IsSkipped() || HasFatalFailure()) return;
  std::cout << "erroring run: allocations 1 to " << total << " failed in turn\n";
}

}  // namespace
}  // namespace quelb
