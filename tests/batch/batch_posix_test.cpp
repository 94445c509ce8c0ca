// quelb-batch on a POSIX host: no descriptor outliving its drawing, a standard
// output that refuses lines, the stop on SIGINT and the progress bar on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/drawings.h"
#include "batch/batch_runs.h"

namespace quelb {
namespace {

using namespace batch_runs;

// Every drawing's descriptors are closed when it is done, on whichever worker and in
// whichever worker's table: under a limit of 32 descriptors, far fewer than the
// drawings, 300 of them on three workers all succeed, and a failing one (a folder
// without a drawing) among them still gets its one line.
TEST(BatchTest, NoDescriptorOutlivesItsDrawing) {
  TempDir dir;
  const std::string example = ReadFileBytes(kSource / "examples/VKT_TEMP.TXT");
  const std::string expected = ReadFileBytes(kSource / "examples/TEMP.TXT");
  RunOptions options;
  options.arguments = {"-c", "ulimit -n 32 && exec \"$0\" -j 3 \"$@\"", kBatch};
  constexpr int kFolders = 300;
  for (int i = 0; i < kFolders; ++i) {
    std::filesystem::create_directory(dir / std::to_string(i));
    if (i != 150) WriteFileBytes(dir / std::to_string(i) / "VKT_TEMP.TXT", example);
    options.arguments.push_back(std::to_string(i));
  }
  const RunResult run = RunProcess("/bin/sh", dir.path(), options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardOutput, "150: File not found in module QUELB    at address 1F6A:005A\n");
  const auto summary = SummaryOf(run.standardError);
  ASSERT_TRUE(summary) << run.standardError;
  EXPECT_EQ(summary->drawings, kFolders);
  EXPECT_EQ(summary->failed, 1);
  for (int i = 0; i < kFolders; ++i) {
    if (i == 150) continue;
    EXPECT_EQ(OutputIn(dir / std::to_string(i)), expected) << i;
  }
}

// A standard output that refuses the failed drawings' lines (a full device, a file at
// its size limit) ends neither the batch nor a drawing: the drawing after the refused
// line is cut, and standard error says why lines are missing before the summary.
TEST(BatchTest, AStandardOutputThatRefusesTheLinesIsToldAndNotTheEnd) {
  const std::string example = ReadFileBytes(kSource / "examples/VKT_TEMP.TXT");
  const struct {
    const char* script;
    const char* why;
  } cases[] = {
      {"exec \"$0\" -j 1 missing a > /dev/full", "No space left on device"},
      // 512 bytes already there and a limit of one 512-byte block: the first line is
      // past it, while TEMP.TXT (342 bytes) is not.
      {"ulimit -f 1 && exec \"$0\" -j 1 missing a >> full", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    std::filesystem::create_directory(dir / "a");
    WriteFileBytes(dir / "a" / "VKT_TEMP.TXT", example);
    WriteFileBytes(dir / "full", std::string(512, 'x'));
    RunOptions options;
    options.arguments = {"-c", c.script, kBatch};
    const RunResult run = RunProcess("/bin/sh", dir.path(), options);
    EXPECT_EQ(run.exitStatus, 1);
    const std::string told = std::string("quelb-batch: standard output: ") + c.why +
                             " (failed drawings' lines are missing)\n";
    ASSERT_EQ(run.standardError.substr(0, told.size()), told) << run.standardError;
    const auto summary = SummaryOf(run.standardError.substr(told.size()));
    ASSERT_TRUE(summary) << run.standardError;
    EXPECT_EQ(summary->drawings, 2);
    EXPECT_EQ(summary->failed, 1);
    EXPECT_EQ(OutputIn(dir / "a"), ReadFileBytes(kSource / "examples/TEMP.TXT"));
    EXPECT_EQ(ReadFileBytes(dir / "full"), std::string(512, 'x'));
  }
}

// SIGINT while folders are still to come: the batch stops, every TEMP.TXT it wrote is
// whole, none is written after, and the summary counts exactly those. The folders come
// through a pipe that stays open, so the stop cannot wait for the input's end.
TEST(BatchTest, SigintStopsAfterTheDrawingsUnderWay) {
  TempDir dir;
  const std::string grid = testing::Grid(20);
  constexpr int kFolders = 40;
  for (int i = 0; i < kFolders; ++i) {
    std::filesystem::create_directory(dir / std::to_string(i));
    WriteFileBytes(dir / std::to_string(i) / "VKT_TEMP.TXT", grid);
  }
  const std::optional<std::string> expected = QuelbOn(grid).output;
  int input[2], errors[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(input[0], 0);
    dup2(errors[1], 2);
    close(input[1]);
    close(errors[0]);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(kBatch.c_str(), kBatch.c_str(), "-j", "2", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(errors[1]);
  const std::string first = "0\n1\n2\n3\n";
  ASSERT_EQ(write(input[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // Waits (without a limit that the test asserts on) until those four are done.
  for (int tries = 0; tries < 6000 && !std::filesystem::exists(dir / "3" / "TEMP.TXT"); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // More folders after the stop are never run.
  const std::string more = "4\n5\n";
  [[maybe_unused]] const ssize_t ignored = write(input[1], more.data(), more.size());
  close(input[1]);
  std::string standardError;
  char buffer[4096];
  for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) standardError.append(buffer, n);
  close(errors[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  int written = 0;
  for (int i = 0; i < kFolders; ++i) {
    const auto output = OutputIn(dir / std::to_string(i));
    if (!output) continue;
    ++written;
    EXPECT_EQ(output, expected) << i;
  }
  EXPECT_EQ(written, 4);
  EXPECT_NE(standardError.find("quelb-batch: stopped by SIGINT\n"), std::string::npos) << standardError;
  EXPECT_NE(standardError.find("quelb-batch: 4 drawings, 0 failed"), std::string::npos) << standardError;
}

// On a terminal, standard error shows the bar (redrawn in place) before the summary;
// anywhere else only the summary, as the tests above see.
TEST(BatchTest, ProgressBarOnATerminal) {
  TempDir dir;
  std::vector<std::string> arguments = {kBatch, "-j", "1"};
  for (int i = 0; i < 300; ++i) {
    std::filesystem::create_directory(dir / std::to_string(i));
    WriteFileBytes(dir / std::to_string(i) / "VKT_TEMP.TXT", testing::Grid(20));
    arguments.push_back(std::to_string(i));
  }
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(kBatch.c_str(), argv.data());
    _exit(127);
  }
  std::string screen;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
  close(master);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(screen.find("\r["), std::string::npos) << screen;
  EXPECT_NE(screen.find("/300 drawings, 0 failed"), std::string::npos) << screen;
  EXPECT_NE(screen.find("quelb-batch: 300 drawings, 0 failed"), std::string::npos) << screen;
}

}  // namespace
}  // namespace quelb
