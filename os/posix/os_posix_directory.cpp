// The POSIX side's directories: a run's folder as a descriptor of it, and the visit
// to another directory, with a handle on the directory left, which finds it again
// even when it was renamed meanwhile.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

// What a folder that could not be opened or entered is reported as: no right to it,
// no handle left for it (the process's or the system's table full), or not there.
OsStatus FolderError(int error) {
  if (error == EACCES) return Error::PathFileAccessError;
  if (error == EMFILE || error == ENFILE) return Error::TooManyFiles;
  return Error::PathNotFound;
}

}  // namespace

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
  if (handle < 0) return FolderError(errno);
  folder = handle;
  return kOsDone;
}

OsStatus EnterDirectory(std::string_view directory, std::string& home) {
  const int handle = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return FolderError(errno);
  if (::chdir(std::string(directory).c_str()) != 0) {
    const int error = errno;
    ::close(handle);
    return FolderError(error);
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
