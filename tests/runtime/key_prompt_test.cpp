// The key prompt after an error, when standard input and standard output are both
// a terminal: run through a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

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

}  // namespace
}  // namespace quelb
