// The signals that a program run turns into failed calls, held off the calling thread
// for the time of one library run. The quelb program ignores them for its whole
// process (a closed pipe, a file size limit); a library must not change what the
// process that loads it does with a signal, so it blocks them on its own thread only,
// where the kernel sends them (they are sent to the thread whose call raised them),
// and takes back any that the run raised before unblocking them. The call that raised
// one then fails as it does in the program (a write past the limit as "Disk full").
#pragma once

namespace quelb {

class JobSignalsHeld {
 public:
  JobSignalsHeld();
  ~JobSignalsHeld();
  JobSignalsHeld(const JobSignalsHeld&) = delete;
  JobSignalsHeld& operator=(const JobSignalsHeld&) = delete;

 private:
  // The host side's saved state (a signal mask on POSIX; nothing on Windows).
  alignas(16) unsigned char saved_[256];
};

}  // namespace quelb
