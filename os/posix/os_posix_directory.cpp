// The POSIX side's directories: a run's folder as a descriptor of it, and the visit
// to another directory, with a handle on the directory left, which finds it again
// even when it was renamed meanwhile.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/posix/os_posix.h"

namespace quelb::host {

// Where the host has it, the handle only finds the folder (O_PATH): files are opened
// in it by name, which needs the right to search the folder, not to list it, as
// entering it does.
OsStatus OpenFolder(std::string_view directory, OsHandle& folder) {
#ifdef O_PATH
  constexpr int kFindOnly = O_PATH;
#else
  constexpr int kFindOnly = O_RDONLY;
#endif
  const int handle = ::open(std::string(directory).c_str(), kFindOnly | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return errno == EACCES ? Error::PathFileAccessError : Error::PathNotFound;
  folder = handle;
  return kOsDone;
}

OsStatus EnterDirectory(std::string_view directory, std::string& home) {
  const int handle = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return Error::PathNotFound;
  if (::chdir(std::string(directory).c_str()) != 0) {
    const int error = errno;
    ::close(handle);
    return error == EACCES ? Error::PathFileAccessError : Error::PathNotFound;
  }
  home = std::to_string(handle);
  return kOsDone;
}

void LeaveDirectory(const std::string& home) {
  const int handle = std::stoi(home);
  [[maybe_unused]] const int ignored = ::fchdir(handle);
  ::close(handle);
}

}  // namespace quelb::host
