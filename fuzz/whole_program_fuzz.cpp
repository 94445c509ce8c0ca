// Fuzz target: the whole program (read, split, write) on one input file, in memory.
// Every run ends with status 0, a silent console and a 42-line "TEMP.TXT" that
// replaced the old one in full; or with status 255, exactly one numbered report of
// an error that reading or splitting can give, and the old "TEMP.TXT" untouched.
// Nothing is left open, the input is not changed, a second run gives the same bytes,
// and so does a run in the software arithmetic (NO87 set, but empty so that nothing
// is printed). A third run fails one of the writing phase's calls.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "checks.h"
#include "driver/main_sequence.h"
#include "memory_os.h"
#include "numeric/extended.h"
#include "errors/run_time_error.h"
#include "errors/termination.h"
#include "support/faulty_os.h"

namespace {

using namespace quelb;

// The run of every input, as the program keeps its one run.
quelb::Run wholeRun;

// Longer than any plot script the program writes, so a missing truncation shows.
const std::string kOldOutput(2000, 'x');

struct Outcome {
  int status = -1;
  std::string console;
  std::optional<std::string> output;
  CodeLocation where;
  bool operator==(const Outcome&) const = default;
};

struct OutputFault {
  int index = -1;  // none
  ErrorWord error = 0;
};

Outcome RunOnce(const std::string& input, Arithmetic arithmetic = Arithmetic::Hardware,
            OutputFault fault = {}) {
  if (arithmetic == Arithmetic::Software) {
    setenv("NO87", "", 1);
  } else {
    unsetenv("NO87");
  }
  fuzzing::MemoryOs os;
  os.SetFile("VKT_TEMP.TXT", input);
  os.SetFile("TEMP.TXT", kOldOutput);
  // The calls that open or change "TEMP.TXT" are counted; the one numbered index
  // fails, and so does every later one.
  testing::FaultyOs faults({.file = "TEMP.TXT",
                            .calls = testing::FaultOpen | testing::FaultWrite |
                                     testing::FaultSeek | testing::FaultTruncate |
                                     testing::FaultClose,
                            .after = fault.index,
                            .always = true,
                            .error = fault.error});
  Outcome outcome;
  try {
    // The run's table is cleared at its start, as in a fresh process.
    RunProgram([](const JobSettings& settings) { return RunJob(wholeRun, settings); });
  } catch (const fuzzing::ProgramExit& exit) {
    outcome.status = exit.status;
  }
  outcome.console = os.console();
  outcome.output = os.File("TEMP.TXT");
  outcome.where = wholeRun.context.step;
  fuzzing::Require(os.openHandles() == 0, "every file is closed at the end");
  fuzzing::Require(os.File("VKT_TEMP.TXT") == input, "the input file is not changed");
  return outcome;
}

// A prefix of the plot script; or, when the cut that follows a failed first write
// was refused too, a prefix over old bytes, which the cut before that write left at
// no more than the first flush's 512 bytes.
bool IsPrefixOverOldBytes(const std::string& output, const std::string& plotScript) {
  const std::size_t old = output.find('x');
  const std::size_t written = old == std::string::npos ? output.size() : old;
  if (plotScript.compare(0, written, output, 0, written) != 0) return false;
  return old == std::string::npos ||
         (output.size() <= 512 && output.find_first_not_of('x', old) == std::string::npos);
}

// The writing phase with one of its calls on "TEMP.TXT" failing from then on (which
// one and how chosen by a hash of the input): the failing call's numbered error,
// nothing left open, and in "TEMP.TXT" the old contents or a prefix of the plot
// script of the run without the fault.
void CheckOutputFault(const std::string& input, std::size_t choice, const Outcome& clean) {
  using fuzzing::Require;
  static const ErrorWord errors[] = {Error::DiskFull, Error::DeviceIoError,
                                     Error::PathFileAccessError, Error::PermissionDenied};
  const Outcome outcome =
      RunOnce(input, Arithmetic::Hardware, {static_cast<int>(choice % 8), errors[choice / 8 % 4]});
  if (outcome.status == 0) {
    Require(outcome == clean, "a fault that never fired changes nothing");
    return;
  }
  Require(outcome.status == 255, "a failed write ends with status 255");
  Require(fuzzing::ReportedError(outcome.console, outcome.where,
                                 {Error::DiskFull, Error::DeviceIoError, Error::PathFileAccessError,
                                  Error::TooManyFiles, Error::PermissionDenied}) != 0,
          "the console shows exactly one report of a file error");
  Require(outcome.output == kOldOutput || (outcome.output && IsPrefixOverOldBytes(
                                                                  *outcome.output, *clean.output)),
          "TEMP.TXT holds its old bytes or a prefix of the plot script");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const Outcome first = RunOnce(input);
  if (first.status == 0) {
    Require(first.console.empty(), "a normal run prints nothing");
    Require(first.output && fuzzing::IsPlotScript(*first.output), "the output has 42 lines");
  } else {
    Require(first.status == 255, "a failed run ends with status 255");
    const ErrorWord error = fuzzing::ReportedError(
        first.console, first.where,
        {Error::IllegalFunctionCall, Error::Overflow, Error::SubscriptOutOfRange,
         Error::DivisionByZero, Error::TypeMismatch, Error::OutOfStringSpace});
    Require(error != 0, "the console shows exactly one report of a reading or splitting error");
    Require(first.output == kOldOutput, "a failed reading or splitting leaves TEMP.TXT alone");
  }
  Require(RunOnce(input) == first, "the same input gives the same bytes");
  if (first.status == 0) CheckOutputFault(input, std::hash<std::string>()(input), first);
  if (HardwareArithmeticAvailable()) {
    Require(RunOnce(input, Arithmetic::Software) == first, "both arithmetics give the same bytes");
  }
  return 0;
}
