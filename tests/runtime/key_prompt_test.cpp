// The key prompt after an error, when standard input and standard output are both
// a terminal: run through a pseudo-terminal.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "support/process.h"

namespace quelb {
namespace {

// Reads from the terminal's master side until want has arrived or the child closes it.
bool ReadUntil(int master, std::string& seen, const std::string& want, int timeoutMs) {
  char buffer[256];
  while (seen.find(want) == std::string::npos) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

TEST(KeyPromptTest, OnATerminalTheProgramWaitsForOneKeyAndRestoresTheTerminal) {
  int master = -1;
  termios settings{};
  cfmakeraw(&settings);
  // Canonical mode, echo and signals on as a user's terminal has them; no output
  // processing, so that the bytes the program writes arrive unchanged.
  settings.c_lflag |= ICANON | ECHO | ISIG;
  const pid_t child = forkpty(&master, nullptr, &settings, nullptr);
  if (child < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
  if (child == 0) {
    unsetenv("NO87");
    const std::string tool = testing::TestTool("raise_error");
    execl(tool.c_str(), tool.c_str(), "53", "1f6a", "5a", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  const std::string report = "\r\nFile not found in module QUELB    at address 1F6A:005A\r\n";
  const std::string prompt = "\r\nHit any key to return to system";
  ASSERT_TRUE(ReadUntil(master, seen, report + prompt, 10000)) << seen;
  // Still waiting: nothing ends it but a key.
  int status = 0;
  usleep(200000);
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);
  // Ctrl-C is just a key while the program waits.
  ASSERT_EQ(write(master, "\x03", 1), 1);
  ReadUntil(master, seen, prompt + "\r\n", 10000);
  EXPECT_EQ(seen, report + prompt + "\r\n");
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  termios after{};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  close(master);
}

// A terminal as a user's: canonical mode, echo and signal keys on, and no output
// processing, so that the bytes the program writes arrive unchanged.
termios UserTerminal() {
  termios settings{};
  cfmakeraw(&settings);
  settings.c_lflag |= ICANON | ECHO | ISIG;
  return settings;
}

constexpr tcflag_t kUserModes = ICANON | ECHO | ISIG;

// The child side: runs raise_error for "File not found" on the terminal it has.
[[noreturn]] void RaiseFileNotFound() {
  unsetenv("NO87");
  // SIGQUIT's default action would leave a core file behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const std::string tool = testing::TestTool("raise_error");
  execl(tool.c_str(), tool.c_str(), "53", "1f6a", "5a", static_cast<char*>(nullptr));
  _exit(127);
}

// Waits until the program has switched the terminal to raw keys: it is in the wait.
bool WaitForRawKeys(int terminal) {
  for (int k = 0; k < 1000; ++k) {
    termios now{};
    if (tcgetattr(terminal, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Every signal whose default action ends the process, whether it comes from another
// process, a hang-up, a timer or a processor-time limit.
TEST(KeyPromptTest, SignalInTheKeyWaitRestoresTheTerminalAndEndsByThatSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal));
    int master = -1;
    termios settings = UserTerminal();
    const pid_t child = forkpty(&master, nullptr, &settings, nullptr);
    if (child < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
    if (child == 0) RaiseFileNotFound();
    std::string seen;
    ASSERT_TRUE(ReadUntil(master, seen, "Hit any key to return to system", 10000)) << seen;
    ASSERT_TRUE(WaitForRawKeys(master));
    ASSERT_EQ(kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag & kUserModes, kUserModes);
    close(master);
  }
}

// A signal that the program ignores (a closed pipe, the file-size limit) would not
// end it, and does not end the wait either: the next key does.
TEST(KeyPromptTest, SignalsTheProgramIgnoresLeaveTheWaitToTheKey) {
  int master = -1;
  termios settings = UserTerminal();
  const pid_t child = forkpty(&master, nullptr, &settings, nullptr);
  if (child < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
  if (child == 0) RaiseFileNotFound();
  std::string seen;
  ASSERT_TRUE(ReadUntil(master, seen, "Hit any key to return to system", 10000)) << seen;
  ASSERT_TRUE(WaitForRawKeys(master));
  ASSERT_EQ(kill(child, SIGPIPE), 0);
  ASSERT_EQ(kill(child, SIGXFSZ), 0);
  ASSERT_EQ(write(master, "k", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  close(master);
}

// What a job-control shell does around a stop and "fg", done by the leader of a new
// session on the terminal: it starts raise_error as a job in a process group of its
// own in the foreground, stops it with SIGTSTP once it waits for a key, takes the
// terminal back and puts its own line mode in, then gives the terminal to the job
// again and lets it go on with SIGCONT. It writes "continued" once the job waits
// with its own settings again, and ends with the job's exit status; 90 when the job
// did not stop, 91 when the terminal was not in the user's mode while it was stopped,
// 92 when the job did not switch to raw keys again, 93 when it never did, 99 when it
// did not end.
[[noreturn]] void EndJob(pid_t job, int code) {
  kill(job, SIGKILL);
  _exit(code);
}

[[noreturn]] void JobControlShell(const termios& lineMode) {
  std::signal(SIGTTOU, SIG_IGN);  // a shell sets the terminal from the background
  const pid_t job = fork();
  if (job == 0) {
    std::signal(SIGTTOU, SIG_DFL);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    RaiseFileNotFound();
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (!WaitForRawKeys(STDIN_FILENO)) EndJob(job, 93);
  kill(job, SIGTSTP);
  int status = 0;
  if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) EndJob(job, 90);
  termios stopped{};
  if (tcgetattr(STDIN_FILENO, &stopped) != 0 || (stopped.c_lflag & kUserModes) != kUserModes) {
    EndJob(job, 91);
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  tcsetattr(STDIN_FILENO, TCSANOW, &lineMode);
  tcsetpgrp(STDIN_FILENO, job);
  kill(-job, SIGCONT);
  if (!WaitForRawKeys(STDIN_FILENO)) EndJob(job, 92);
  const char continued[] = "continued";
  if (write(STDOUT_FILENO, continued, sizeof continued - 1) < 0) EndJob(job, 99);
  for (int waited = 0; waited < 400; ++waited) {  // 20 s at most
    if (waitpid(job, &status, WNOHANG) == job) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    usleep(50000);
  }
  EndJob(job, 99);
}

TEST(KeyPromptTest, AfterAStopAndFgTheWaitTakesItsOwnSettingsAgain) {
  int master = -1;
  termios settings = UserTerminal();
  const pid_t shell = forkpty(&master, nullptr, &settings, nullptr);
  if (shell < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
  if (shell == 0) JobControlShell(settings);
  std::string seen;
  const std::string report = "\r\nFile not found in module QUELB    at address 1F6A:005A\r\n";
  const std::string prompt = "\r\nHit any key to return to system";
  int status = 0;
  if (!ReadUntil(master, seen, prompt + "continued", 20000)) {
    waitpid(shell, &status, 0);
    close(master);
    FAIL() << "the shell ended with " << WEXITSTATUS(status) << " after " << seen;
  }
  // One key, no line end: only raw keys take it, and they do not echo it.
  ASSERT_EQ(write(master, "k", 1), 1);
  ReadUntil(master, seen, "continued\r\n", 10000);
  EXPECT_EQ(seen, report + prompt + "continued\r\n");
  ASSERT_EQ(waitpid(shell, &status, 0), shell);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  termios after{};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag & kUserModes, kUserModes);
  close(master);
}

// Standard input and output on a terminal that is not the process's controlling
// terminal: the child has none, or another terminal controls it. Either way no read
// can stop it, so the terminal is its console.
TEST(KeyPromptTest, ATerminalThatDoesNotControlTheProcessIsAConsoleToo) {
  for (const bool otherControls : {false, true}) {
    SCOPED_TRACE(otherControls ? "another terminal controls" : "no controlling terminal");
    int master = -1, terminal = -1, otherMaster = -1, other = -1;
    termios settings = UserTerminal();
    ASSERT_EQ(openpty(&master, &terminal, nullptr, &settings, nullptr), 0);
    ASSERT_EQ(openpty(&otherMaster, &other, nullptr, &settings, nullptr), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setsid();
      if (otherControls && ioctl(other, TIOCSCTTY, 0) != 0) _exit(126);
      dup2(terminal, STDIN_FILENO);
      dup2(terminal, STDOUT_FILENO);
      for (const int fd : {master, terminal, otherMaster, other}) close(fd);
      RaiseFileNotFound();
    }
    close(terminal);
    std::string seen;
    const std::string report = "\r\nFile not found in module QUELB    at address 1F6A:005A\r\n";
    const std::string prompt = "\r\nHit any key to return to system";
    ASSERT_TRUE(ReadUntil(master, seen, report + prompt, 10000)) << seen;
    ASSERT_TRUE(WaitForRawKeys(master));
    ASSERT_EQ(write(master, "k", 1), 1);
    ReadUntil(master, seen, prompt + "\r\n", 10000);
    EXPECT_EQ(seen, report + prompt + "\r\n");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag & kUserModes, kUserModes);
    for (const int fd : {master, otherMaster, other}) close(fd);
  }
}

TEST(KeyPromptTest, NormalEndOnATerminalAsksForNoKey) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) GTEST_SKIP() << "no pseudo-terminal on this machine";
  if (child == 0) {
    unsetenv("NO87");
    const std::string tool = testing::TestTool("raise_error");
    execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  ReadUntil(master, seen, "never", 2000);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(master);
}

#else
#include <gtest/gtest.h>

namespace quelb {
namespace {

TEST(KeyPromptTest, NotOnWindows) {
  GTEST_SKIP() << "POSIX pseudo-terminals and signals; the Windows console has its own tests";
}
#endif

}  // namespace
}  // namespace quelb
