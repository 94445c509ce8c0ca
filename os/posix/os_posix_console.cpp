// The POSIX side's console: standard input and output as terminals, the report
// written with write(2), and the key wait's terminal settings through termios.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

// The signals by which another process (or a hang-up) ends the key wait. The
// terminal settings are put back before such a signal takes its default action, so
// the parent sees the process end by that signal and the terminal is as it was.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// The settings that KeysRaw replaced, and the handlers it replaced; KeysRestore
// puts both back.
termios savedSettings;
volatile sig_atomic_t settingsSaved = 0;
struct sigaction previousHandlers[std::size(kEndingSignals)];

extern "C" void RestoreTerminalAndEnd(int signal) {
  // Only async-signal-safe calls here.
  if (settingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
}

}  // namespace

bool InputIsConsole() {
  if (!isatty(STDIN_FILENO)) return false;
  // On the process's controlling terminal a background job would be stopped when it
  // reads a key. A terminal that does not control the process (ENOTTY) stops no
  // reader, so it serves as the console too.
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

bool OutputIsConsole() {
  return isatty(STDOUT_FILENO) != 0;
}

OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written) {
  const ssize_t n = ::write(STDOUT_FILENO, bytes, count);
  if (n < 0) return ErrorFor(Call::Write, errno);
  written = static_cast<std::size_t>(n);
  return kOsDone;
}

void FlushKeys() {
  tcflush(STDIN_FILENO, TCIFLUSH);
}

bool KeysRaw() {
  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
  settingsSaved = 1;
  struct sigaction restoring = {};
  restoring.sa_handler = RestoreTerminalAndEnd;
  sigemptyset(&restoring.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&restoring.sa_mask, signal);
  for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
    sigaction(kEndingSignals[k], &restoring, &previousHandlers[k]);
  }
  termios raw = savedSettings;
  // Line editing, echo and the signal keys off (Ctrl-C is then just a key); output
  // processing stays as it was.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  return true;
}

void KeysRestore() {
  if (!settingsSaved) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
    sigaction(kEndingSignals[k], &previousHandlers[k], nullptr);
  }
  settingsSaved = 0;
}

// A byte from the terminal is a key pressed; the end of the input or a failed read
// ends the wait.
bool ReadKeyEvent(bool& keyDown) {
  char key;
  ssize_t n;
  while ((n = ::read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
  }
  keyDown = n == 1;
  return keyDown;
}

}  // namespace quelb::host
