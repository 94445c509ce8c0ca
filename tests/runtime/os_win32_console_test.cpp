// The key wait on a real Windows console: a pseudo console (CreatePseudoConsole)
// stands in for the console window, its output read and its keys typed through
// two pipes, as a terminal program drives it.
#define NTDDI_VERSION 0x0A000006  // Windows 10 1809, the first with pseudo consoles
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

#include "support/process.h"

namespace quelb {
namespace {

class PseudoConsole {
 public:
  PseudoConsole() {
    HANDLE keysRead = nullptr, screenWrite = nullptr;
    if (!CreatePipe(&keysRead, &keys_, nullptr, 0)) return;
    if (!CreatePipe(&screen_, &screenWrite, nullptr, 0)) return;
    open_ = CreatePseudoConsole({80, 25}, keysRead, screenWrite, 0, &console_) == S_OK;
    // The console holds its own ends now.
    CloseHandle(keysRead);
    CloseHandle(screenWrite);
    if (open_) drain_ = std::thread([this] { Drain(); });
  }
  ~PseudoConsole() {
    if (open_) ClosePseudoConsole(console_);  // ends the screen pipe, and so the drain
    if (drain_.joinable()) drain_.join();
    if (keys_ != nullptr) CloseHandle(keys_);
    if (screen_ != nullptr) CloseHandle(screen_);
  }
  PseudoConsole(const PseudoConsole&) = delete;
  PseudoConsole& operator=(const PseudoConsole&) = delete;

  bool open() const { return open_; }

  // The program started into the console; its process handle, nullptr on failure.
  HANDLE Start(const std::string& program) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string storage(size, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_,
                                   sizeof console_, nullptr, nullptr)) {
      return nullptr;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = attributes;
    std::wstring line = L"\"" + std::filesystem::path(program).wstring() + L"\"";
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                       nullptr, nullptr, &startup.StartupInfo, &process);
    DeleteProcThreadAttributeList(attributes);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
  }

  // Waits until text has been shown, at most timeoutMs.
  bool Shows(const std::string& text, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
      if (Screen().find(text) != std::string::npos) return true;
      Sleep(10);
    }
    return false;
  }
  std::string Screen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  void Type(const std::string& bytes) {
    DWORD written = 0;
    WriteFile(keys_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

 private:
  void Drain() {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(screen_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.append(buffer, count);
    }
  }

  HANDLE keys_ = nullptr;
  HANDLE screen_ = nullptr;
  HPCON console_ = nullptr;
  bool open_ = false;
  std::thread drain_;
  std::mutex mutex_;
  std::string seen_;
};

// The tool switches line input, echo and Ctrl-C handling on and runs the key wait,
// which must switch exactly those off while it waits for the key and put the mode
// back after it. The key is a letter: under wine a Ctrl-C typed into a pseudo
// console ends the process whatever the input mode.
TEST(Win32ConsoleTest, KeyWaitTakesOneKeyWithLineEchoAndCtrlCOffThenPutsTheModeBack) {
  PseudoConsole console;
  if (!console.open()) GTEST_SKIP() << "this host has no pseudo consoles";
  const HANDLE process = console.Start(testing::TestTool("key_wait_on_console"));
  ASSERT_NE(process, nullptr);
  const bool prompted = console.Shows("Hit any key to return to system", 10000);
  // Still waiting: nothing ends it but a key.
  const DWORD beforeKey = WaitForSingleObject(process, 300);
  console.Type("x");
  const DWORD afterKey = WaitForSingleObject(process, 10000);
  if (afterKey != WAIT_OBJECT_0) TerminateProcess(process, 1);
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  CloseHandle(process);
  EXPECT_TRUE(prompted) << console.Screen();
  EXPECT_EQ(beforeKey, static_cast<DWORD>(WAIT_TIMEOUT)) << "ended before a key, status " << status;
  ASSERT_EQ(afterKey, WAIT_OBJECT_0) << "a key did not end the wait";
  EXPECT_EQ(status, 10u) << "11: another mode during the wait; 12: the mode not put back; 13: no "
                            "console";
}

}  // namespace
}  // namespace quelb
