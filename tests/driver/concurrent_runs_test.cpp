// Two runs writing one "TEMP.TXT" at the same time: the run that opens it first
// holds it to its close, the other is refused with 70 "Permission denied" or comes
// after it, so the file always holds one run's whole output.
//
// QUELB_CONCURRENT_ROUNDS=N runs N rounds of each kind (default 60).
#if !defined(_WIN32)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "driver/program_steps.h"
#include "os/os_layer.h"
#include "errors/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

namespace fs = std::filesystem;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

struct Ended {
  int status = -1;      // exit status, or -1 when a signal ended the run
  std::string console;  // standard output
};

// Starts quelb once in each folder at the same instant: every child waits on one
// pipe until the parent closes it, then runs.
std::vector<Ended> RunAtOnce(const std::vector<fs::path>& folders, const fs::path& consoles) {
  int barrier[2];
  if (pipe(barrier) != 0) return {};
  const std::string program = QuelbBinary();
  std::vector<pid_t> children;
  for (std::size_t k = 0; k < folders.size(); ++k) {
    const std::string console = (consoles / ("console" + std::to_string(k))).string();
    const pid_t child = fork();
    if (child == 0) {
      close(barrier[1]);
      char ignored;
      while (read(barrier[0], &ignored, 1) > 0) {
      }
      const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(out, STDOUT_FILENO);
      dup2(in, STDIN_FILENO);
      if (chdir(folders[k].c_str()) != 0) _exit(127);
      unsetenv("NO87");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(child);
  }
  close(barrier[0]);
  close(barrier[1]);
  std::vector<Ended> ended;
  for (std::size_t k = 0; k < children.size(); ++k) {
    int status = 0;
    waitpid(children[k], &status, 0);
    ended.push_back({WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                     ReadFileBytes(consoles / ("console" + std::to_string(k)))});
  }
  return ended;
}

int Rounds() {
  const char* value = std::getenv("QUELB_CONCURRENT_ROUNDS");
  return value != nullptr ? std::atoi(value) : 60;
}

// Coordinates with long number texts, so that this drawing's output differs from
// the example's in every line and in its length.
std::string LongNumberDrawing() {
  std::string drawing = "hd\r\nlc1\r\n";
  for (int k = 0; k < 11; ++k) {
    const std::string at = std::to_string(k * 1.234567);
    drawing += " 0.0078125 " + at + " 12.34567 " + at + "\r\n";
    drawing += " " + at + " -0.0078125 " + at + " 12.34567\r\n";
  }
  return drawing + "lc2\r\n";
}

std::string OutputAlone(const std::string& drawing) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", drawing);
  EXPECT_EQ(RunProcess(QuelbBinary(), dir.path()).exitStatus, 0);
  return ReadFileBytes(dir / "TEMP.TXT");
}

struct Tally {
  int bothWrote = 0;
  int oneRefused = 0;
};

// One round: the runs in these folders, whose outputs alone are expected, all
// write the file shared; each must succeed or get 70, and the file must be the whole
// output of a run that succeeded.
void CheckRound(const std::vector<fs::path>& folders, const std::vector<std::string>& expected,
                const fs::path& shared, Tally& tally) {
  TempDir consoles;
  const std::vector<Ended> ended = RunAtOnce(folders, consoles.path());
  ASSERT_EQ(ended.size(), folders.size());
  const std::string refused = ErrorReport(Error::PermissionDenied, Step::WriteOpen);
  const std::string result = ReadFileBytes(shared);
  bool matchesASuccess = false;
  int refusals = 0;
  for (std::size_t k = 0; k < ended.size(); ++k) {
    if (ended[k].status == 0) {
      EXPECT_EQ(ended[k].console, "");
      matchesASuccess = matchesASuccess || result == expected[k];
    } else {
      EXPECT_EQ(ended[k].status, 255);
      EXPECT_EQ(ended[k].console, refused);
      ++refusals;
    }
  }
  EXPECT_TRUE(matchesASuccess) << result;
  EXPECT_LT(refusals, 2);
  (refusals == 0 ? tally.bothWrote : tally.oneRefused) += 1;
}

void Report(const char* kind, const Tally& tally) {
  std::cout << kind << ": " << tally.bothWrote << " rounds both runs wrote, " << tally.oneRefused
            << " rounds one run got 70\n";
}

// The plain case: two runs of one drawing in one folder.
TEST(ConcurrentRunsTest, TwoRunsInOneFolder) {
  const std::string drawing =
      ReadFileBytes(fs::path(QUELB_SOURCE_DIR) / "examples" / "VKT_TEMP.TXT");
  const std::string expected = OutputAlone(drawing);
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", drawing);
  Tally tally;
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    // Every other round starts with no TEMP.TXT, so that both may create it.
    if (round % 2 == 0) fs::remove(dir / "TEMP.TXT");
    CheckRound({dir.path(), dir.path()}, {expected, expected}, dir / "TEMP.TXT", tally);
    if (HasFailure()) break;
  }
  Report("one folder", tally);
}

// Two different drawings whose "TEMP.TXT" is one file (each folder links to it), so
// that a file mixed of both outputs would show: it must be exactly one of them.
TEST(ConcurrentRunsTest, TwoDrawingsWritingOneFile) {
  const std::vector<std::string> drawings = {
      ReadFileBytes(fs::path(QUELB_SOURCE_DIR) / "examples" / "VKT_TEMP.TXT"),
      LongNumberDrawing()};
  const std::vector<std::string> expected = {OutputAlone(drawings[0]), OutputAlone(drawings[1])};
  ASSERT_NE(expected[0].size(), expected[1].size());
  TempDir dir;
  const std::vector<fs::path> folders = {dir / "first", dir / "second"};
  for (std::size_t k = 0; k < folders.size(); ++k) {
    fs::create_directory(folders[k]);
    WriteFileBytes(folders[k] / "VKT_TEMP.TXT", drawings[k]);
    fs::create_symlink(dir / "TEMP.TXT", folders[k] / "TEMP.TXT");
  }
  Tally tally;
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    // Rounds start with no file, or with a file longer than either output.
    fs::remove(dir / "TEMP.TXT");
    if (round % 2 == 1) WriteFileBytes(dir / "TEMP.TXT", std::string(4000, 'x'));
    CheckRound(folders, expected, dir / "TEMP.TXT", tally);
    if (HasFailure()) break;
  }
  Report("two drawings, one file", tally);
}

// A drawing that is another folder's TEMP.TXT (its VKT_TEMP.TXT links there), with
// no negative numbers, so that quelb reads it back whole.
struct ReaderOfAWriter {
  TempDir dir;
  fs::path writer = dir / "writer", reader = dir / "reader";
  std::string written, read;  // each run's output alone

  ReaderOfAWriter() {
    std::string drawing = "hd\r\nlc1\r\n";
    for (int k = 0; k < 20; ++k) {
      const std::string at = std::to_string(1 + k * 1.234567);
      drawing += " 1.234567 " + at + " 12.34567 " + at + "\r\n";
    }
    fs::create_directory(writer);
    fs::create_directory(reader);
    WriteFileBytes(writer / "VKT_TEMP.TXT", drawing + "lc2\r\n");
    fs::create_symlink(writer / "TEMP.TXT", reader / "VKT_TEMP.TXT");
    written = Run(writer);
    read = Run(reader);
  }
  std::string Run(const fs::path& folder) {
    EXPECT_EQ(RunProcess(QuelbBinary(), folder).exitStatus, 0);
    return ReadFileBytes(folder / "TEMP.TXT");
  }
};

// A run holds its drawing under a shared lock from its opening to its close, and its
// output under an exclusive one: a run that finds the other's lock is refused at
// its opening with 70 "Permission denied". Here the lock is held by the host's own
// opening in this process, standing in for the other run.
TEST(ConcurrentRunsTest, ALockedFileIsNeitherRewrittenNorRead) {
  ReaderOfAWriter runs;
  const std::string file = (runs.writer / "TEMP.TXT").string();
  const struct {
    const char* what;
    bool holderReads;
    fs::path folder;
    CodeLocation refusedAt;
  } rows[] = {
      {"read by another run, so not rewritten", true, runs.writer, Step::WriteOpen},
      {"rewritten by another run, so not read", false, runs.reader, Step::ReadOpen},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OsFile held;
    ASSERT_EQ(row.holderReads ? Os().openInput(file, held) : Os().openOutput(file, held), kOsDone);
    const auto result = RunProcess(QuelbBinary(), row.folder);
    Os().close(held.handle);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.standardOutput, ErrorReport(Error::PermissionDenied, row.refusedAt));
    EXPECT_EQ(ReadFileBytes(file), runs.written);
  }
}

// A run reading the file that another run is rewriting, both started at the same
// instant: the reader reads all of the old file, or is refused at its opening; the
// writer writes all of its output, or is refused at its opening.
TEST(ConcurrentRunsTest, AReaderOfAFileBeingRewritten) {
  ReaderOfAWriter runs;
  const std::string refusedRead = ErrorReport(Error::PermissionDenied, Step::ReadOpen);
  const std::string refusedWrite = ErrorReport(Error::PermissionDenied, Step::WriteOpen);
  int readWhole = 0, readRefused = 0, writeRefused = 0;
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(round);
    fs::remove(runs.reader / "TEMP.TXT");
    TempDir consoles;
    const std::vector<Ended> ended = RunAtOnce({runs.writer, runs.reader}, consoles.path());
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ReadFileBytes(runs.writer / "TEMP.TXT"), runs.written);
    if (ended[0].status != 0) {
      EXPECT_EQ(ended[0].console, refusedWrite);
      ++writeRefused;
    }
    if (ended[1].status == 0) {
      EXPECT_EQ(ReadFileBytes(runs.reader / "TEMP.TXT"), runs.read) << "a drawing read in part";
      ++readWhole;
    } else {
      EXPECT_EQ(ended[1].console, refusedRead);
      ++readRefused;
    }
    if (HasFailure()) break;
  }
  std::cout << "reader of a writer: " << readWhole << " rounds read the whole drawing, "
            << readRefused << " refused the reader, " << writeRefused << " the writer\n";
}

#else
#include <gtest/gtest.h>

namespace quelb {
namespace {

TEST(ConcurrentRunsTest, NotOnWindows) {
  GTEST_SKIP() << "starts its runs at one instant with fork and a pipe; Windows sharing has its own tests";
}
#endif

}  // namespace
}  // namespace quelb
