#include "runtime/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "runtime/os_layer.h"

namespace quelb {

void ConsoleWrite(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = Os().consoleWrite(bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool BothConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  // On the process's controlling terminal a background job would be stopped when it
  // reads a key. A terminal that does not control the process (ENOTTY) stops no
  // reader, so it serves as the console too.
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

namespace {

// The signals by which another process (or a hang-up) ends the key wait. The
// terminal settings are put back before such a signal takes its default action, so
// the parent sees the process end by that signal and the terminal is as it was.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
termios savedSettings;
volatile sig_atomic_t settingsSaved = 0;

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

// Raw keyboard for the key wait; the settings are restored on every path out of it,
// a signal that ends the process included.
class RawKeyboard {
 public:
  RawKeyboard() {
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
    settingsSaved = 1;
    struct sigaction restoring = {};
    restoring.sa_handler = RestoreTerminalAndEnd;
    sigemptyset(&restoring.sa_mask);
    for (const int signal : kEndingSignals) sigaddset(&restoring.sa_mask, signal);
    for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
      sigaction(kEndingSignals[k], &restoring, &previous_[k]);
    }
    termios raw = savedSettings;
    // Line editing, echo and the signal keys off (Ctrl-C is then just a key);
    // output processing stays as it was.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawKeyboard() {
    if (!settingsSaved) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
      sigaction(kEndingSignals[k], &previous_[k], nullptr);
    }
    settingsSaved = 0;
  }
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)] = {};
};

void ShortPause() {
  // 200 repetitions of a 1000-step count; the volatile store keeps the loop.
  volatile int sink = 0;
  for (int outer = 0; outer < 200; ++outer) {
    for (int inner = 0; inner < 1000; ++inner) sink = inner;
  }
  (void)sink;
}

void ReadOneKey() {
  char key;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void AwaitKeyOnConsole() {
  ConsoleWrite("\r\nHit any key to return to system");
  ShortPause();
  {
    RawKeyboard keyboard;
    tcflush(STDIN_FILENO, TCIFLUSH);
    ReadOneKey();
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
  ConsoleWrite("\r\n");
}

}  // namespace quelb
