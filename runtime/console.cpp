#include "runtime/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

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
  // A background job would be stopped by the terminal when it reads a key.
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

namespace {

// Restores the terminal settings on every path out of the key wait.
class RawKeyboard {
 public:
  RawKeyboard() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    // Line editing, echo and the signal keys off (Ctrl-C is then just a key);
    // output processing stays as it was.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawKeyboard() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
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
