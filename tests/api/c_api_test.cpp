// The C interface against the built quelb program: a run in memory and a run in a
// folder give the program's TEMP.TXT, console bytes and status, in both arithmetics;
// the pieces are the whole cut table; folders that cannot be entered fail as their
// opening; concurrent callers get what single calls give; the caller's numeric unit,
// signals and handle table are left as they were.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/drawings.h"
#include "os/os_layer.h"
#include "quelb/quelb.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::LibraryDrawings;
using testing::NamedDrawing;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

const std::filesystem::path kSource = QUELB_SOURCE_DIR;

struct Outcome {
  int status = -1;
  std::string report;
  std::optional<std::string> output;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "status " << o.status << ", report \"" << o.report << "\", "
      << (o.output ? std::to_string(o.output->size()) + " output bytes" : "no output");
}

std::optional<std::string> OutputIn(const TempDir& dir) {
  if (!std::filesystem::exists(dir / "TEMP.TXT")) return std::nullopt;
  return ReadFileBytes(dir / "TEMP.TXT");
}

Outcome ProgramRun(const std::string& input, bool software) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  RunOptions options;
  if (software) options.environment["NO87"] = "";
  const auto run = RunProcess(QuelbBinary(), dir.path(), options);
  return {run.exitStatus, run.standardOutput, OutputIn(dir)};
}

quelb_arithmetic ArithmeticOf(bool software) {
  return software ? QUELB_ARITHMETIC_SOFTWARE : QUELB_ARITHMETIC_HARDWARE;
}

Outcome Taken(quelb_result* result, std::optional<std::string> output) {
  Outcome outcome;
  outcome.status = quelb_result_status(result);
  std::size_t size = 0;
  const char* report = quelb_result_report(result, &size);
  outcome.report.assign(report, size);
  outcome.output = std::move(output);
  quelb_result_free(result);
  return outcome;
}

Outcome MemoryRun(const std::string& input, bool software) {
  quelb_result* result = quelb_cut(input.data(), input.size(), ArithmeticOf(software));
  std::size_t size = 0;
  const char* bytes = quelb_result_output(result, &size);
  return Taken(result, bytes ? std::optional<std::string>(std::string(bytes, size)) : std::nullopt);
}

Outcome FolderRun(const std::string& input, bool software) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  quelb_result* result = quelb_run_folder(dir.path().string().c_str(), ArithmeticOf(software));
  EXPECT_EQ(quelb_result_output(result, nullptr), nullptr);
  return Taken(result, OutputIn(dir));
}

TEST(CApiTest, MemoryAndFolderRunsGiveTheProgramsBytes) {
  for (const NamedDrawing& drawing : LibraryDrawings(kSource)) {
    for (const bool software : {false, true}) {
      SCOPED_TRACE(drawing.name + (software ? " (software)" : " (hardware)"));
      const Outcome program = ProgramRun(drawing.bytes, software);
      EXPECT_EQ(MemoryRun(drawing.bytes, software), program);
      EXPECT_EQ(FolderRun(drawing.bytes, software), program);
    }
  }
}

// The numbers of TEMP.TXT's coordinate records: each begins at its sign position (a
// blank or a minus sign) and runs to the next one outside an exponent.
std::vector<float> RecordNumbers(const std::string& plotScript) {
  std::vector<float> numbers;
  std::size_t line = 0, start = 0;
  for (std::size_t end; (end = plotScript.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string text = plotScript.substr(start, end - start);
    if (++line % 2 == 0 || line == 1 || line == 43) continue;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
      const bool sign = i < text.size() && (text[i] == ' ' || text[i] == '-') && text[i - 1] != 'E';
      if (i == text.size() || sign) {
        numbers.push_back(std::strtof(text.substr(from, i - from).c_str(), nullptr));
        from = i;
      }
    }
  }
  return numbers;
}

TEST(CApiTest, PiecesAreTheWholeCutTableWhoseFirstTwentyTheOutputHolds) {
  const std::string example = ReadFileBytes(kSource / "examples/VKT_TEMP.TXT");
  quelb_result* result = quelb_cut(example.data(), example.size(), QUELB_ARITHMETIC_HARDWARE);
  ASSERT_EQ(quelb_result_piece_count(result), 95u);  // as the README and quelb-check say
  const float* pieces = quelb_result_pieces(result);
  const std::vector<float> records = RecordNumbers(ReadFileBytes(kSource / "examples/TEMP.TXT"));
  ASSERT_EQ(records.size(), 80u);
  for (std::size_t i = 0; i < 80; ++i) EXPECT_FLOAT_EQ(pieces[i], records[i]) << i;
  for (std::size_t i = 0; i < 95; ++i) EXPECT_LE(pieces[4 * i], pieces[4 * i + 2]) << i;
  quelb_result_free(result);

  // A grid of 12 by 12 lines: every line cut at the 12 lines across it.
  const std::string grid = testing::Grid(12);
  result = quelb_cut(grid.data(), grid.size(), QUELB_ARITHMETIC_SOFTWARE);
  EXPECT_EQ(quelb_result_piece_count(result), 24u * 13u);
  quelb_result_free(result);
}

TEST(CApiTest, NoPiecesWhenTheCutDidNotComplete) {
  for (const char* name : {"three_numbers", "overlap_on_slope", "cut_past_3000"}) {
    for (const NamedDrawing& drawing : LibraryDrawings(kSource)) {
      if (drawing.name != name) continue;
      quelb_result* result =
          quelb_cut(drawing.bytes.data(), drawing.bytes.size(), QUELB_ARITHMETIC_HARDWARE);
      EXPECT_EQ(quelb_result_status(result), 255) << name;
      EXPECT_EQ(quelb_result_piece_count(result), 0u) << name;
      EXPECT_EQ(quelb_result_pieces(result), nullptr) << name;
      quelb_result_free(result);
    }
  }
}

std::string FolderReport(const std::string& folder) {
  quelb_result* result = quelb_run_folder(folder.c_str(), QUELB_ARITHMETIC_ENVIRONMENT);
  EXPECT_EQ(quelb_result_status(result), 255) << folder;
  const std::string report = quelb_result_report(result, nullptr);
  quelb_result_free(result);
  return report;
}

TEST(CApiTest, AFolderThatCannotBeUsedFailsAsOpeningTheDrawingThere) {
  TempDir dir;
  std::filesystem::create_directory(dir / "empty");
  WriteFileBytes(dir / "a_file", "x");
  const std::string where = " in module QUELB    at address 1F6A:005A\r\n";
  EXPECT_EQ(FolderReport((dir / "empty").string()), "\r\nFile not found" + where);
  EXPECT_EQ(FolderReport((dir / "missing").string()), "\r\nPath not found" + where);
  EXPECT_EQ(FolderReport((dir / "a_file").string()), "\r\nPath not found" + where);
}

TEST(CApiTest, AFolderRunLeavesTheCurrentFolderAsItWas) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", ReadFileBytes(kSource / "examples/VKT_TEMP.TXT"));
  const auto before = std::filesystem::current_path();
  quelb_result_free(quelb_run_folder(dir.path().string().c_str(), QUELB_ARITHMETIC_HARDWARE));
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), ReadFileBytes(kSource / "examples/TEMP.TXT"));
}

TEST(CApiTest, ConcurrentCallersGetWhatSingleCallsGive) {
  const std::vector<NamedDrawing> drawings = LibraryDrawings(kSource);
  std::vector<Outcome> expected;
  for (const NamedDrawing& drawing : drawings) expected.push_back(MemoryRun(drawing.bytes, false));
  constexpr int kThreads = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 6; ++round) {
        for (std::size_t d = 0; d < drawings.size(); ++d) {
          const bool software = (t + round + d) % 2 == 1;
          if (MemoryRun(drawings[d].bytes, software) != expected[d]) ++mismatches[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// Runs in folders on many threads at once, each in its own folder (the process's
// current folder is never changed), give what a run alone gives.
TEST(CApiTest, ConcurrentFolderRunsGetWhatSingleRunsGive) {
  const std::vector<NamedDrawing> drawings = LibraryDrawings(kSource);
  std::vector<Outcome> expected;
  for (const NamedDrawing& drawing : drawings) expected.push_back(ProgramRun(drawing.bytes, false));
  constexpr int kThreads = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (std::size_t d = 0; d < drawings.size(); ++d) {
          const bool software = (t + round + d) % 2 == 1;
          if (FolderRun(drawings[d].bytes, software) != expected[d]) ++mismatches[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A TEMP.TXT that this very process holds open for writing, as another run on another
// thread would while it writes, is refused to a run as one held by another program
// is: the locks are the open file's, not the process's.
TEST(CApiTest, AnOutputHeldInThisProcessIsRefusedToAFolderRun) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", ReadFileBytes(kSource / "examples/VKT_TEMP.TXT"));
  WriteFileBytes(dir / "TEMP.TXT", "old");
  OsFile held;
  ASSERT_EQ(Os().openOutput(kNoHandle, (dir / "TEMP.TXT").string(), held), kOsDone);
  Outcome outcome;
  std::thread other([&] {
    outcome = Taken(quelb_run_folder(dir.path().string().c_str(), QUELB_ARITHMETIC_HARDWARE),
                    std::nullopt);
  });
  other.join();
  Os().close(held.handle);
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.report, "\r\nPermission denied in module QUELB    at address 1F6A:0287\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), "old");
}

#ifndef _WIN32
// Whether the descriptor is open on the file (in the calling thread's handle table).
bool Names(int descriptor, const std::filesystem::path& file) {
  struct stat opened, named;
  return ::fstat(descriptor, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
         opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

// The library leaves the calling thread on the process's handle table (only
// quelb-batch's own workers take one of their own): after a folder run, a descriptor
// that the thread opens is the other threads' too, and one that another thread opens
// is its. A thread on a table of its own would find another file under the number, or
// none.
TEST(CApiTest, AFolderRunLeavesTheCallersThreadOnTheProcesssHandles) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", ReadFileBytes(kSource / "examples/VKT_TEMP.TXT"));
  std::mutex mutex;
  std::condition_variable changed;
  int step = 0;  // 1: the caller ran and opened its file; 2: this thread opened its own
  int callersFile = -1, mainsFile = -1;
  bool callerSeesMainsFile = false;
  std::thread caller([&] {
    quelb_result_free(quelb_run_folder(dir.path().string().c_str(), QUELB_ARITHMETIC_HARDWARE));
    std::unique_lock lock(mutex);
    callersFile = ::open((dir / "VKT_TEMP.TXT").c_str(), O_RDONLY | O_CLOEXEC);
    step = 1;
    changed.notify_all();
    changed.wait(lock, [&] { return step == 2; });
    callerSeesMainsFile = Names(mainsFile, dir / "TEMP.TXT");
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return step == 1; });
    mainsFile = ::open((dir / "TEMP.TXT").c_str(), O_RDONLY | O_CLOEXEC);
    step = 2;
    changed.notify_all();
  }
  caller.join();
  EXPECT_TRUE(Names(callersFile, dir / "VKT_TEMP.TXT"));
  EXPECT_TRUE(callerSeesMainsFile);
  ::close(callersFile);
  ::close(mainsFile);
}
#endif

#if defined(__x86_64__)
// The caller's x87 state (here 53-bit precision, as 64-bit Windows starts processes)
// is its own: the run computes in its own state and puts the caller's back.
TEST(CApiTest, TheCallersNumericUnitIsLeftAsItWas) {
  std::uint16_t control = 0x027F, after = 0;
  asm volatile("fldcw %0" : : "m"(control));
  const Outcome outcome = MemoryRun(ReadFileBytes(kSource / "examples/VKT_TEMP.TXT"), false);
  asm volatile("fnstcw %0" : "=m"(after));
  const std::uint16_t standard = 0x037F;
  asm volatile("fldcw %0" : : "m"(standard));
  EXPECT_EQ(after, 0x027F);
  EXPECT_EQ(outcome.output, ReadFileBytes(kSource / "examples/TEMP.TXT"));
}
#endif

#ifndef _WIN32
// A file size limit reached while writing is a "Disk full" report, as in the program,
// and does not end the calling process by its signal. In a child process, whose limit
// is its own.
TEST(CApiTest, AFileSizeLimitIsAReportNotTheCallersEnd) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", ReadFileBytes(kSource / "examples/VKT_TEMP.TXT"));
  const auto runUnderLimit = [&dir] {
    rlimit limit = {100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    quelb_result* result = quelb_run_folder(dir.path().string().c_str(), QUELB_ARITHMETIC_HARDWARE);
    const bool diskFull = std::string(quelb_result_report(result, nullptr)) ==
                          "\r\nDisk full in module QUELB    at address 1F6A:0393\r\n";
    // Whatever the child writes on its way out (a sanitizer's report into the file
    // that holds its standard error) is not held to the limit.
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(diskFull ? 0 : 1);
  };
  EXPECT_EXIT(runUnderLimit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(std::filesystem::file_size(dir / "TEMP.TXT"), 100u);
}
#endif

TEST(CApiTest, CheckGivesQuelbChecksFindingsAndReport) {
  for (const NamedDrawing& drawing : LibraryDrawings(kSource)) {
    SCOPED_TRACE(drawing.name);
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", drawing.bytes);
    const auto program = RunProcess(QUELB_CHECK_BINARY, dir.path());
    quelb_check* check = quelb_check_bytes(drawing.bytes.data(), drawing.bytes.size(), nullptr,
                                           QUELB_ARITHMETIC_HARDWARE);
    EXPECT_EQ(quelb_check_report(check), program.standardOutput);
    EXPECT_EQ(quelb_check_status(check), program.exitStatus);
    // Each finding is one line of the report, in order.
    std::size_t at = 0;
    for (std::size_t i = 0; i < quelb_check_finding_count(check); ++i) {
      const int line = quelb_check_finding_line(check, i);
      const std::string text =
          std::string("VKT_TEMP.TXT") + (line > 0 ? ":" + std::to_string(line) : std::string()) +
          ": " + (quelb_check_finding_severity(check, i) == QUELB_ERROR ? "error" : "warning") +
          ": " + quelb_check_finding_text(check, i) + "\n";
      EXPECT_EQ(program.standardOutput.substr(at, text.size()), text);
      at += text.size();
    }
    quelb_check_free(check);
  }
}

TEST(CApiTest, VersionIsTheHeadersAndTheProjects) {
  EXPECT_STREQ(quelb_version(), QUELB_VERSION);
  EXPECT_EQ(quelb_version_number(), QUELB_VERSION_NUMBER);
  EXPECT_EQ(std::string(QUELB_VERSION).rfind(QUELB_PROJECT_VERSION, 0), 0u);
}

}  // namespace
}  // namespace quelb
