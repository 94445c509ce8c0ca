// Test tool for Windows: takes the console it was started into as its standard
// input and output (a process started into a pseudo console keeps its parent's
// standard handles, pipes under a test runner), switches on line input, echo and
// Ctrl-C handling as a user's console has them, and runs the program's key wait
// while a second thread watches the console's input mode. Its exit status: 10 when
// the wait switched exactly those three off and put the mode back afterwards, 11
// when the mode seen during the wait was another, 12 when it was not put back, 13
// when there is no console.
#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <thread>

#include "errors/console.h"

namespace {
constexpr DWORD kCooked = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}
}  // namespace

int main() {
  const HANDLE in = OpenConsole(L"CONIN$");
  const HANDLE out = OpenConsole(L"CONOUT$");
  DWORD before = 0;
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE ||
      !SetStdHandle(STD_INPUT_HANDLE, in) || !SetStdHandle(STD_OUTPUT_HANDLE, out) ||
      !GetConsoleMode(in, &before) || !SetConsoleMode(in, before | kCooked) ||
      !GetConsoleMode(in, &before)) {
    return 13;
  }
  // The first mode other than the user's, seen within 5 s.
  std::atomic<DWORD> during{before};
  std::thread watcher([&] {
    for (int i = 0; i < 500; ++i) {
      DWORD mode = 0;
      if (GetConsoleMode(in, &mode) && mode != before) {
        during = mode;
        return;
      }
      Sleep(10);
    }
  });
  quelb::AwaitKeyOnConsole();
  watcher.join();
  DWORD after = 0;
  if (during != (before & ~kCooked)) return 11;
  return GetConsoleMode(in, &after) && after == before ? 10 : 12;
}
#else
// The key wait on a POSIX terminal is tested through a pseudo-terminal instead.
int main() {
  return 13;
}
#endif
