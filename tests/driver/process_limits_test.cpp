// quelb under hostile process conditions: standard output closed or a broken pipe, a
// file-size limit, an address-space limit, a background process group on a terminal. It still ends with
// status 0 or 255 of its own, never by a signal, and never stops.
#if !defined(_WIN32)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "support/address_sanitizer.h"
#include "support/output_checks.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::kAddressSanitizer;
using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::ReportedMessage;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kTwoCrossingSegments = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";

// Twenty segments with long number texts: a plot script of more than 1024 bytes.
std::string LongLinesInput() {
  std::string input;
  for (int k = 11; k <= 30; ++k) {
    const std::string y = "-1.234567E-" + std::to_string(k);
    input += " -1.234567E+07 " + y + " -1.234567E+06 " + y + "\r\n";
  }
  return input;
}

// Runs command with /bin/sh in dir; QUELB in it names the program. The shell reports
// how quelb ended on standard error as "status N" or "signal N".
testing::RunResult RunShell(const TempDir& dir, const std::string& command) {
  const std::string script = "QUELB=" + QuelbBinary() + "\n" + command;
  return RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", script}});
}

// The plot script of a run without limits.
std::string FullOutput(const std::string& input) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  EXPECT_EQ(RunProcess(QuelbBinary(), dir.path()).exitStatus, 0);
  return ReadFileBytes(dir / "TEMP.TXT");
}

TEST(ProcessLimitsTest, ClosedOrBrokenStandardOutputChangesNothingButTheConsole) {
  // "$?" of a shell is 128 + N when a signal N ended the program.
  const struct {
    const char* what;
    const char* command;
    bool input;
    const char* status;
  } rows[] = {
      {"closed, normal run", "NO87=x $QUELB >&-; echo \"status $?\" >&2", true, "status 0\n"},
      {"closed, failed run", "$QUELB >&-; echo \"status $?\" >&2", false, "status 255\n"},
      {"broken pipe, failed run", "exec 3>&2; (sleep 0.2; $QUELB; echo \"status $?\" >&3) | true",
       false, "status 255\n"},
      {"broken pipe, normal run",
       "exec 3>&2; (sleep 0.2; NO87=x $QUELB; echo \"status $?\" >&3) | true", true, "status 0\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    if (row.input) WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
    const auto result = RunShell(dir, row.command);
    EXPECT_EQ(result.standardError, row.status);
    EXPECT_EQ(std::filesystem::exists(dir / "TEMP.TXT"), row.input);
  }
}

TEST(ProcessLimitsTest, FileSizeLimitEndsInDiskFullWithTheAcceptedBytes) {
  const std::string input = LongLinesInput();
  const std::string full = FullOutput(input);
  ASSERT_GT(full.size(), 1024u);
  // ulimit -f counts blocks of 512 bytes in some shells and 1024 in others.
  for (const char* limit : {"0", "1"}) {
    for (const bool oldOutput : {false, true}) {
      SCOPED_TRACE(std::string("ulimit -f ") + limit + (oldOutput ? " over an old file" : ""));
      TempDir dir;
      WriteFileBytes(dir / "VKT_TEMP.TXT", input);
      if (oldOutput) WriteFileBytes(dir / "TEMP.TXT", std::string(3000, 'o'));
      const auto result =
          RunShell(dir, std::string("ulimit -f ") + limit + "; $QUELB; echo \"status $?\" >&2");
      EXPECT_EQ(result.standardError, "status 255\n");
      EXPECT_EQ(ReportedMessage(result.standardOutput, 0x1F6A), "Disk full")
          << result.standardOutput;
      const std::string output = ReadFileBytes(dir / "TEMP.TXT");
      EXPECT_EQ(output, full.substr(0, output.size()));
      EXPECT_EQ(output.size() % 512, 0u) << "whole buffers only";
      if (std::string(limit) == "0") {
        EXPECT_EQ(output, "");
      }
    }
  }
}

// Runs quelb with at most `descriptors` open in a folder 28 folders of 200 characters
// below dir, 5628 characters in all: deeper than getcwd(3) can name without a
// descriptor free beside the one for each file. The folders are made and entered
// one at a time, as no single path to them is short enough for the system. Gives the
// exit status (the console and TEMP.TXT are copied to dir), or 120 when the folders
// could not be made.
int RunInADeepFolder(const TempDir& dir, const std::string& drawing, rlim_t descriptors) {
  const std::string folder(200, 'd');
  const pid_t child = fork();
  if (child == 0) {
    const int console = open((dir / "console").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int output = open((dir / "TEMP.TXT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (console < 0 || output < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
    for (int k = 0; k < 28; ++k) {
      if (mkdir(folder.c_str(), 0755) != 0 || chdir(folder.c_str()) != 0) _exit(120);
    }
    const int input = open("VKT_TEMP.TXT", O_WRONLY | O_CREAT, 0644);
    if (input < 0 || write(input, drawing.data(), drawing.size()) < 0 || close(input) != 0) {
      _exit(120);
    }
    const pid_t run = fork();
    if (run == 0) {
      const int none = open("/dev/null", O_RDONLY);
      dup2(none, STDIN_FILENO);
      close(none);
      dup2(console, STDOUT_FILENO);
      // Nothing of the test runner's stays open: the limit is on descriptor numbers.
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      const rlimit limit{descriptors, descriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
      const std::string program = QuelbBinary();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(run, &status, 0);
    const int written = open("TEMP.TXT", O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while (written >= 0 && (n = read(written, buffer, sizeof buffer)) > 0) {
      if (write(output, buffer, static_cast<std::size_t>(n)) != n) break;
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 121);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunShell(dir, "rm -rf " + folder);  // rm walks a tree of any depth
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The full path of a file is not asked for at either opening, as no other file is
// open then, so a folder that the system cannot name changes nothing.
TEST(ProcessLimitsTest, AFolderDeeperThanTheSystemCanNameRunsAsAnyOther) {
  const std::filesystem::path examples = std::filesystem::path(QUELB_SOURCE_DIR) / "examples";
  TempDir dir;
  EXPECT_EQ(RunInADeepFolder(dir, ReadFileBytes(examples / "VKT_TEMP.TXT"), 4), 0);
  EXPECT_EQ(ReadFileBytes(dir / "console"), "");
  EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), ReadFileBytes(examples / "TEMP.TXT"));
}

// One run under an address-space limit of kib KiB, with NO87 set so that the
// program prints "started" once its own start-up is done.
testing::RunResult RunUnderAddressLimit(const TempDir& dir, long kib) {
  const std::string script = "ulimit -v " + std::to_string(kib) + " && exec " + QuelbBinary();
  return RunProcess("/bin/sh", dir.path(),
                    {.arguments = {"-c", script}, .environment = {{"NO87", "started"}}});
}

// Memory runs out at every limit from well below the lowest one under which the
// run succeeds up to it, step by step: on the way the reading cannot get the
// storage for a long line. At the lowest limits the program cannot be started, or
// the C library's own start-up, which runs before the program's, fails; either ends
// before anything is printed.
// Once started, every run ends in status 0 with the whole plot script, or in 255
// with the one report 7 "Out of memory" and "TEMP.TXT" as it was.
TEST(ProcessLimitsTest, AddressSpaceLimitEndsInOutOfMemoryOrSuccess) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
  }
#if defined(QUELB_PROGRAMS_EMULATED)
  GTEST_SKIP() << "the limit bounds the emulator that runs the program here, whose own needs "
                  "hide the program's: a run that starts never runs out of memory";
#endif
  const std::string input = "hd" + std::string(30000, '*') + "\r\n" + kTwoCrossingSegments;
  const std::string full = FullOutput(input);
  constexpr const char* kOldOutput = "an older TEMP.TXT\r\n";
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  // The lowest limit (KiB) under which the run succeeds, to a page.
  long fails = 0, succeeds = 1L << 22;
  while (succeeds - fails > 4) {
    const long middle = (fails + succeeds) / 2;
    (RunUnderAddressLimit(dir, middle).exitStatus == 0 ? succeeds : fails) = middle;
  }
  int started = 0, outOfMemory = 0;
  for (long kib = succeeds - 1024; kib <= succeeds; kib += 4) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    WriteFileBytes(dir / "TEMP.TXT", kOldOutput);
    const auto result = RunUnderAddressLimit(dir, kib);
    // Not started: the shell could not start the program (its own report, 127), or
    // the C library's start-up ended it (a fatal report of its own, or a signal).
    const bool endedAsQuelbEnds =
        result.termSignal == 0 && (result.exitStatus == 0 || result.exitStatus == 255);
    if (result.standardOutput.empty() && !endedAsQuelbEnds) continue;
    ++started;
    ASSERT_EQ(result.standardOutput.substr(0, 9), "started\r\n");
    ASSERT_EQ(result.termSignal, 0);
    const std::string report = result.standardOutput.substr(9);
    if (result.exitStatus == 0) {
      EXPECT_EQ(report, "");
      EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), full);
    } else {
      EXPECT_EQ(result.exitStatus, 255);
      EXPECT_EQ(ReportedMessage(report, 0x1F6A), "Out of memory") << report;
      EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT"), kOldOutput);
      ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made the reading run out of memory";
  std::cout << "ulimit -v " << succeeds - 1024 << " to " << succeeds << " KiB: " << started
            << " runs started, " << outOfMemory << " of them ran out of memory\n";
}

// Reads what the terminal shows until the other side closes it.
std::string ReadAll(int master) {
  std::string seen;
  char buffer[256];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 10000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

// A session on a new terminal whose leader starts quelb in a background process
// group, with TOSTOP set so that the terminal stops background writers, and passes
// on how it ended: its exit status, or 100 + N when it was stopped by signal N (it is
// then killed), 150 + N when signal N ended it. -1 when no terminal can be made.
int RunInBackground(const TempDir& dir, std::string& terminal) {
  int master = -1;
  termios settings{};
  cfmakeraw(&settings);
  settings.c_lflag |= ICANON | ECHO | ISIG | TOSTOP;
  const pid_t leader = forkpty(&master, nullptr, &settings, nullptr);
  if (leader < 0) return -1;
  if (leader == 0) {
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      unsetenv("NO87");
      const std::string program = QuelbBinary();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(job, job);
    int status = 0;
    for (int waited = 0; waited < 400; ++waited) {  // 20 s at most
      if (waitpid(job, &status, WUNTRACED | WNOHANG) == job) {
        if (WIFSTOPPED(status)) {
          kill(job, SIGKILL);
          _exit(100 + WSTOPSIG(status));
        }
        _exit(WIFSIGNALED(status) ? 150 + WTERMSIG(status) : WEXITSTATUS(status));
      }
      usleep(50000);
    }
    kill(job, SIGKILL);
    _exit(99);
  }
  terminal = ReadAll(master);
  int status = 0;
  waitpid(leader, &status, 0);
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessLimitsTest, InABackgroundProcessGroupTheProgramNeitherStopsNorWaits) {
  {
    SCOPED_TRACE("failed run: the report is shown, no key is awaited");
    TempDir dir;
    std::string terminal;
    const int status = RunInBackground(dir, terminal);
    if (status == -1) GTEST_SKIP() << "no pseudo-terminal on this machine";
    EXPECT_EQ(status, 255);
    EXPECT_EQ(ReportedMessage(terminal, 0x1F6A), "File not found") << terminal;
  }
  {
    SCOPED_TRACE("normal run");
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
    std::string terminal;
    EXPECT_EQ(RunInBackground(dir, terminal), 0);
    EXPECT_EQ(terminal, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "TEMP.TXT"));
  }
}

#else
#include <gtest/gtest.h>

namespace quelb {
namespace {

TEST(ProcessLimitsTest, NotOnWindows) {
  GTEST_SKIP() << "POSIX process limits, signals and process groups";
}
#endif

}  // namespace
}  // namespace quelb
