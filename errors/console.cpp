#include "errors/console.h"

#include "os/os_layer.h"

namespace quelb {

void ConsoleWrite(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t written = 0;
    const OsStatus status = Os().consoleWrite(bytes.data(), bytes.size(), written);
    if (status == kOsInterrupted) continue;
    if (status != kOsDone || written == 0) return;
    bytes.remove_prefix(written);
  }
}

bool BothConsole() {
  return Os().inputIsConsole() && Os().outputIsConsole();
}

namespace {

// The keyboard without line input and echo for the key wait; what it switched is
// restored on every path out.
class RawKeys {
 public:
  RawKeys() : active_(Os().keysRaw()) {}
  ~RawKeys() {
    if (active_) Os().keysRestore();
  }
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

 private:
  bool active_;
};

// Events other than a key pressed (a key let go, the mouse, the window) are passed
// over; a console that can give no more events ends the wait too.
void WaitForKeyDown() {
  bool keyDown = false;
  while (Os().readKeyEvent(keyDown) && !keyDown) {
  }
}

void ShortPause() {
  // 200 repetitions of a 1000-step count; the volatile store keeps the loop.
  volatile int sink = 0;
  for (int outer = 0; outer < 200; ++outer) {
    for (int inner = 0; inner < 1000; ++inner) sink = inner;
  }
  (void)sink;
}

}  // namespace

void AwaitKeyOnConsole() {
  ConsoleWrite("\r\nHit any key to return to system");
  ShortPause();
  Os().flushKeys();
  {
    RawKeys keys;
    WaitForKeyDown();
  }
  Os().flushKeys();
  ConsoleWrite("\r\n");
}

}  // namespace quelb
