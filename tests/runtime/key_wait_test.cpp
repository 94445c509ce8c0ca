// The key wait after a report on the console, driven through the console calls of
// the operating-system seam with scripted keyboard events: its bytes, the order of
// its steps, and the keyboard restored on every path out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/console.h"
#include "os/os_layer.h"

namespace quelb {
namespace {

// What the scripted console saw, one word a step, and what it printed.
struct Script {
  std::vector<std::string> steps;
  std::string printed;
  std::vector<bool> events;  // true: a key pressed; the script ends after the last
  std::size_t next = 0;
  bool rawWorks = true;
};
Script script;

class KeyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = {};
    OsLayer& os = Os();
    os.consoleWrite = [](const void* bytes, std::size_t count, std::size_t& written) {
      script.printed.append(static_cast<const char*>(bytes), count);
      script.steps.push_back("print");
      written = count;
      return kOsDone;
    };
    os.flushKeys = [] { script.steps.push_back("flush"); };
    os.keysRaw = [] {
      script.steps.push_back("raw");
      return script.rawWorks;
    };
    os.keysRestore = [] { script.steps.push_back("restore"); };
    os.readKeyEvent = [](bool& keyDown) {
      if (script.next == script.events.size()) {
        script.steps.push_back("no event");
        return false;
      }
      keyDown = script.events[script.next++];
      script.steps.push_back(keyDown ? "key down" : "other event");
      return true;
    };
  }
  void TearDown() override { Os() = RealOs(); }
};

TEST_F(KeyWaitTest, EventsOtherThanAKeyPressedArePassedOver) {
  // A key let go (the one that started the program), a mouse move, then a key; the
  // events after it are left to the second flush.
  script.events = {false, false, true, true};
  AwaitKeyOnConsole();
  EXPECT_EQ(script.printed, "\r\nHit any key to return to system\r\n");
  EXPECT_EQ(script.steps,
            (std::vector<std::string>{"print", "flush", "raw", "other event", "other event",
                                      "key down", "restore", "flush", "print"}));
  EXPECT_EQ(script.next, 3u);
}

TEST_F(KeyWaitTest, AConsoleThatGivesNoMoreEventsEndsTheWaitAndIsRestored) {
  script.events = {false};
  AwaitKeyOnConsole();
  EXPECT_EQ(script.steps,
            (std::vector<std::string>{"print", "flush", "raw", "other event", "no event",
                                      "restore", "flush", "print"}));
}

TEST_F(KeyWaitTest, AKeyboardThatCannotBeSwitchedIsNotRestored) {
  script.events = {true};
  script.rawWorks = false;
  AwaitKeyOnConsole();
  EXPECT_EQ(script.steps, (std::vector<std::string>{"print", "flush", "raw", "key down", "flush",
                                                    "print"}));
}

}  // namespace
}  // namespace quelb
