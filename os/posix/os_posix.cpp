// The POSIX side's process calls.
#if defined(__linux__)
#include <sched.h>
#endif
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "os/posix/os_posix.h"

namespace quelb::host {

void PrepareProcess() {
  // A closed pipe on standard output must not end the program by a signal, a file
  // size limit must arrive as a failed write, and a background job must not be
  // stopped for writing its report to the terminal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGTTOU, SIG_IGN);
}

// Nothing to do: POSIX streams pass bytes unchanged.
void BinaryStandardStreams() {}

bool No87(std::string& value) {
  const char* found = std::getenv("NO87");
  if (found == nullptr) return false;
  value = found;
  return true;
}

// Linux keeps one descriptor table for all the threads of a process, behind one lock
// that every open and close takes; unshare(2) gives the thread a copy of its own (and
// the kernel then skips the reference counting of a shared table on every call). A
// failure leaves the thread on the shared table, which works as before.
void PrivateHandleTable() {
#if defined(__linux__)
  [[maybe_unused]] const int ignored = ::unshare(CLONE_FILES);
#endif
}

[[noreturn]] void Exit(int status) {
  std::exit(status);
}

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

OsHandle StandardInput() {
  return STDIN_FILENO;
}

}  // namespace quelb::host
