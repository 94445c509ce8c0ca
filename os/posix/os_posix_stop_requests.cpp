// The POSIX side's stop requests: SIGINT and SIGTERM noted by a handler, blocked on
// the thread that holds them (and so on the threads it starts, which inherit its
// mask) and unblocked where they are to be received.
#include <pthread.h>
#include <signal.h>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

volatile sig_atomic_t noted = 0;

extern "C" void NoteStop(int signal) {
  if (noted == 0) noted = signal;
}

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void HoldStopRequests() {
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for input ends, and the stop is seen
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ReceiveStopRequests() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopRequest CurrentStopRequest() {
  switch (noted) {
    case 0: return StopRequest::None;
    case SIGTERM: return StopRequest::Terminate;
    default: return StopRequest::Interrupt;
  }
}

}  // namespace quelb::host
