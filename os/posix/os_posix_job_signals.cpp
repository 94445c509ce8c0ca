// The POSIX side of JobSignalsHeld: SIGPIPE and SIGXFSZ blocked on the calling thread,
// those the run raised (and that were not pending before) taken back with a wait of
// no time, then the thread's mask restored.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstring>
#include <initializer_list>

#include "os/job_signals.h"

namespace quelb {
namespace {

struct Saved {
  sigset_t mask;
  sigset_t pendingBefore;
};
static_assert(sizeof(Saved) <= 256, "the saved state fits JobSignalsHeld");

sigset_t JobSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigaddset(&set, SIGXFSZ);
  return set;
}

}  // namespace

JobSignalsHeld::JobSignalsHeld() {
  Saved saved;
  const sigset_t block = JobSignals();
  pthread_sigmask(SIG_BLOCK, &block, &saved.mask);
  sigpending(&saved.pendingBefore);
  std::memcpy(saved_, &saved, sizeof saved);
}

JobSignalsHeld::~JobSignalsHeld() {
  Saved saved;
  std::memcpy(&saved, saved_, sizeof saved);
  const timespec noTime = {0, 0};
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    if (sigismember(&saved.mask, signal) == 1 || sigismember(&saved.pendingBefore, signal) == 1) {
      continue;  // blocked or pending already: the caller's to handle
    }
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, signal) != 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    sigtimedwait(&one, nullptr, &noTime);
  }
  pthread_sigmask(SIG_SETMASK, &saved.mask, nullptr);
}

}  // namespace quelb
