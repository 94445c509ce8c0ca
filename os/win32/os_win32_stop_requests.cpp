// The Win32 side's stop requests: the console's control events noted by a handler,
// which Windows runs on a thread of its own, so that no thread needs holding them off.
#include <windows.h>

#include <atomic>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

std::atomic<int> noted{0};  // a StopRequest

BOOL WINAPI NoteStop(DWORD event) {
  const StopRequest request =
      event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? StopRequest::Interrupt : StopRequest::Terminate;
  int none = static_cast<int>(StopRequest::None);
  noted.compare_exchange_strong(none, static_cast<int>(request));
  return TRUE;  // taken: the process goes on to its own end
}

}  // namespace

void HoldStopRequests() {
  SetConsoleCtrlHandler(NoteStop, TRUE);
}

void ReceiveStopRequests() {}

StopRequest CurrentStopRequest() {
  return static_cast<StopRequest>(noted.load());
}

}  // namespace quelb::host
