// The POSIX side's process calls.
#include <csignal>
#include <cstdlib>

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

[[noreturn]] void Exit(int status) {
  std::exit(status);
}

}  // namespace quelb::host
