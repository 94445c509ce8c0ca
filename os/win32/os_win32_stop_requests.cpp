// The Win32 side's stop requests: the console's control events noted by a handler,
// which Windows runs on a thread of its own, so that no thread needs holding them off.
#include <windows.h>

#include <atomic>

#include "os/win32/os_win32.h"

namespace quelb::host {
namespace {

std::atomic<StopRequest> noted{StopRequest::None};

BOOL WINAPI NoteStop(DWORD event) {
  // The first request counts, as on POSIX.
  StopRequest none = StopRequest::None;
  noted.compare_exchange_strong(none, event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT
                                          ? StopRequest::Interrupt
                                          : StopRequest::Terminate);
  return TRUE;  // taken: the process goes on to its own end
}

}  // namespace

void HoldStopRequests() {
  SetConsoleCtrlHandler(NoteStop, TRUE);
}

void ReceiveStopRequests() {}

StopRequest CurrentStopRequest() {
  return noted.load();
}

}  // namespace quelb::host
