// Runs of the job inside one process (RunJob), one after the other on one run value
// and on two threads at once, each in a folder of its own through the run's folder
// handle: every output byte, report and status the same as the built quelb's, each
// run in a separate process. Inputs: the bundled example, the full 38 x 38 grid, and
// inputs that end in each error the reading phase and the pass can raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/main_sequence.h"
#include "numeric/extended.h"
#include "os/os_layer.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

const std::filesystem::path kSource = QUELB_SOURCE_DIR;
const std::string kPrevious = "previous TEMP.TXT\r\n";

struct Input {
  std::string name;
  std::optional<std::string> bytes;  // none: there is no VKT_TEMP.TXT
};

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A coordinate line of these four numbers.
std::string Coordinates(int x1, int y1, int x2, int y2) {
  std::string line;
  for (const int number : {x1, y1, x2, y2}) line.append(" ").append(std::to_string(number));
  return line;
}

// h horizontal and v vertical lines that all cross.
std::string Grid(int h, int v) {
  std::vector<std::string> lines = {"hd"};
  for (int k = 0; k < h; ++k) lines.push_back(Coordinates(-1, k, v, k));
  for (int k = 0; k < v; ++k) lines.push_back(Coordinates(k, -1, k, h));
  return CrLf(lines);
}

std::string ManyLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(Coordinates(i, 1, 0, 2));
  return CrLf(lines);
}

std::vector<Input> Inputs() {
  return {
      {"example", ReadFileBytes(kSource / "examples/VKT_TEMP.TXT")},
      {"grid 38 x 38, 2964 pieces", Grid(38, 38)},
      {"no input: 53 at the open", std::nullopt},
      {"too few fields: 5", CrLf({"hd", " 0 0 1 1", " 1 2"})},
      {"a line over 32767 bytes: 5", CrLf({" 0 0 1 1", " " + std::string(32767, '1')})},
      {"a type mark that does not fit: 13", CrLf({" 1.5% 2 3 4"})},
      {"beyond double: 6 at the conversion", CrLf({"lc1", "", " 1 1E400 3 4"})},
      {"beyond single: 6 at the store", std::string("hd\r\r\n 1 2 1E39 4\r\n")},
      {"a position past 16 bits: 6", CrLf({" " + std::string(32765, '1') + " "})},
      {"coordinate line 3001: 9", ManyLines(3001)},
      {"collinear overlap: 6 in the pass", CrLf({" 0 0 4 4", " 2 2 8 8"})},
      {"overlap with a piece: 6 in the pass", CrLf({"hd", " 0 0 4 4", " 1 3 3 1", " 3 3 6 6"})},
      {"equal slopes, unequal intercepts: 11 in the pass",
       CrLf({" 4.7 .77 7.2 1.02", " 5.95 .895 9.7 1.27"})},
      {"more than 3000 pieces: 9 in the pass", Grid(11, 130)},
  };
}

// What a run left: its report, its status and the folder's TEMP.TXT.
struct Result {
  std::string report;
  int status = -1;
  std::optional<std::string> output;
  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& result, std::ostream* out) {
  *out << "status " << result.status << ", report " << ::testing::PrintToString(result.report)
       << ", TEMP.TXT "
       << (result.output ? ::testing::PrintToString(result.output->substr(0, 60)) : "none");
}

void Prepare(const std::filesystem::path& folder, const Input& input) {
  if (input.bytes) WriteFileBytes(folder / "VKT_TEMP.TXT", *input.bytes);
  WriteFileBytes(folder / "TEMP.TXT", kPrevious);
}

std::optional<std::string> Output(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder / "TEMP.TXT")) return std::nullopt;
  return ReadFileBytes(folder / "TEMP.TXT");
}

// The built program in a process of its own, NO87 set (empty) for the software
// arithmetic and removed for the processor's.
Result InAProcess(const Input& input, Arithmetic arithmetic) {
  TempDir dir;
  Prepare(dir.path(), input);
  RunOptions options;
  if (arithmetic == Arithmetic::Software) options.environment["NO87"] = "";
  const auto run = RunProcess(QuelbBinary(), dir.path(), options);
  return {run.standardOutput, run.exitStatus, Output(dir.path())};
}

// The folder as a handle of the seam, closed when it goes.
class Folder {
 public:
  explicit Folder(const std::filesystem::path& path) {
    EXPECT_EQ(Os().openFolder(path.string(), handle_), kOsDone) << path;
  }
  ~Folder() {
    if (handle_ != kNoHandle) Os().close(handle_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  OsHandle handle() const { return handle_; }

 private:
  OsHandle handle_ = kNoHandle;
};

// The job on the run given, in the folder's own directory and never the current one.
Result InThisProcess(Run& run, const Input& input, Arithmetic arithmetic) {
  TempDir dir;
  Prepare(dir.path(), input);
  const Folder folder(dir.path());
  run.channels.os = {nullptr, folder.handle()};
  const JobOutcome outcome = RunJob(run, {.arithmetic = arithmetic});
  return {outcome.report, outcome.status, Output(dir.path())};
}

Arithmetic Other(Arithmetic arithmetic) {
  return arithmetic == Arithmetic::Software ? Arithmetic::Hardware : Arithmetic::Software;
}

TEST(InProcessRunsTest, OneAfterTheOtherOnOneRunAsInSeparateProcesses) {
  const Arithmetic arithmetic = ActiveArithmetic();
  const auto run = std::make_unique<quelb::Run>();
  // Every input twice over, so that each run follows another that may have failed
  // anywhere, on the same run value.
  for (int round = 0; round < 2; ++round) {
    for (const Input& input : Inputs()) {
      SCOPED_TRACE(input.name);
      const Result expected = InAProcess(input, arithmetic);
      EXPECT_EQ(InThisProcess(*run, input, arithmetic), expected);
      EXPECT_EQ(run->context.strings.inUse, 0u) << "every text of the run released";
    }
  }
}

// Two runs on two threads at once, each on its own input, in its own folder and in
// its own arithmetic (where the processor has the format: else both in software).
TEST(InProcessRunsTest, TwoThreadsAtOnceInTwoArithmeticsAsInSeparateProcesses) {
  const std::vector<Input> inputs = Inputs();
  const Arithmetic first = ActiveArithmetic();
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const Input& a = inputs[k];
    const Input& b = inputs[(k + 1) % inputs.size()];
    SCOPED_TRACE(a.name + " beside " + b.name);
    const Result expectedA = InAProcess(a, first);
    const Result expectedB = InAProcess(b, Other(first));
    const auto runA = std::make_unique<quelb::Run>();
    const auto runB = std::make_unique<quelb::Run>();
    Result gotA, gotB;
    std::thread threadA([&] { gotA = InThisProcess(*runA, a, first); });
    std::thread threadB([&] { gotB = InThisProcess(*runB, b, Other(first)); });
    threadA.join();
    threadB.join();
    EXPECT_EQ(gotA, expectedA);
    EXPECT_EQ(gotB, expectedB);
  }
  // A job's arithmetic is its thread's own: this thread's is as it was.
  EXPECT_EQ(ActiveArithmetic(), first);
}

}  // namespace
}  // namespace quelb
