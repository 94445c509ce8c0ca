// The POSIX side's console: standard input and output as terminals, the report
// written with write(2), and the key wait's terminal settings through termios.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

// The settings that KeysRaw replaced, and the raw ones it put in their place.
termios savedSettings;
termios rawSettings;
volatile sig_atomic_t settingsSaved = 0;
// The actions that KeysRaw replaced, by signal number; KeysRestore puts them back.
struct sigaction previousActions[NSIG];
bool replaced[NSIG];

// The signals whose default action does not end the process: it ignores them, stops
// or goes on. SIGKILL and SIGSTOP cannot be caught.
bool EndsTheProcess(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
#ifdef SIGWINCH
    case SIGWINCH:
#endif
      return false;
    default:
      return true;
  }
}

// Takes the signal's default action now: the signal is raised while blocked (it is,
// in its handler) and then let through. An ending signal never returns; a stop
// returns once the process goes on.
void TakeDefaultAction(int signal) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
}

bool InForeground() {
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// The key wait's own settings once more, after a stop: a job-control shell puts its
// own line mode back before it lets the process go on. Not while the process is in
// the background (after "bg"): the terminal is the shell's then, and the next read
// stops the process until it is in the foreground again.
void RawAgain() {
  if (settingsSaved && InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings);
}

// The handlers run with every signal blocked and call only async-signal-safe
// functions; they keep errno for the read that they interrupt.

// A signal that would end the process: the terminal settings are put back first,
// then it ends the process as it would have, so the parent sees that signal.
extern "C" void RestoreTerminalAndEnd(int signal) {
  if (settingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  TakeDefaultAction(signal);
}

// SIGTSTP: the user's settings while the process is stopped, the raw ones again
// when it goes on (or at once, when the stop was not taken: a process group with
// no parent in the session is not stopped by it).
extern "C" void RestoreTerminalAndStop(int signal) {
  const int err = errno;
  if (settingsSaved && InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  struct sigaction self;
  sigaction(signal, nullptr, &self);
  TakeDefaultAction(signal);
  sigaction(signal, &self, nullptr);
  RawAgain();
  errno = err;
}

// SIGCONT, also after SIGSTOP, which cannot be caught.
extern "C" void RawAgainOnContinue(int) {
  const int err = errno;
  RawAgain();
  errno = err;
}

// The handler for the signal, or null to leave its action alone. An ending signal
// is caught only while its action is the default one: one that is ignored (as the
// program ignores SIGPIPE and SIGXFSZ) or handled elsewhere would not end the process.
using Handler = void (*)(int);
Handler HandlerFor(int signal, const struct sigaction& current) {
  if (signal == SIGCONT) return RawAgainOnContinue;
  const bool byDefault = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
  if (!byDefault) return nullptr;
  if (signal == SIGTSTP) return RestoreTerminalAndStop;
  return EndsTheProcess(signal) ? RestoreTerminalAndEnd : nullptr;
}

void ReplaceActions() {
  struct sigaction handling = {};
  sigfillset(&handling.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    replaced[signal] = false;
    struct sigaction current;
    // Numbers that the C library keeps for itself are refused here.
    if (sigaction(signal, nullptr, &current) != 0) continue;
    const Handler handler = HandlerFor(signal, current);
    if (handler == nullptr) continue;
    handling.sa_handler = handler;
    replaced[signal] = sigaction(signal, &handling, &previousActions[signal]) == 0;
  }
}

void RestoreActions() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (replaced[signal]) sigaction(signal, &previousActions[signal], nullptr);
    replaced[signal] = false;
  }
}

// Every signal held back while the settings and the actions change together, so
// that no handler sees them half changed; one that came meanwhile arrives after.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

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

// While the keys are raw, a signal that ends the process puts the terminal back
// first, and a stop puts it back until the process goes on.
bool KeysRaw() {
  const SignalsHeld held;
  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
  rawSettings = savedSettings;
  // Line editing, echo and the signal keys off (Ctrl-C is then just a key); output
  // processing stays as it was.
  rawSettings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  rawSettings.c_cc[VMIN] = 1;
  rawSettings.c_cc[VTIME] = 0;
  settingsSaved = 1;
  ReplaceActions();
  tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings);
  return true;
}

void KeysRestore() {
  const SignalsHeld held;
  if (!settingsSaved) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  RestoreActions();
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
