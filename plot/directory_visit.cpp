/*
 * Makes a directory the process's current one while an object lives and goes back when it is
 * destroyed. Windows keeps the earlier directory as a path, other hosts as an open descriptor,
 * which still leads there after a rename. The current directory belongs to the whole process, so
 * relative paths on other threads shift too.
 */
#include "plot/directory_visit.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <system_error>

#include "runtime/run_time_error.h"

namespace quelb {

#if defined(_WIN32)

DirectoryVisit::DirectoryVisit(const std::filesystem::path& directory) {
  if (directory.empty()) return;
  std::error_code error;
  homeName_ = std::filesystem::current_path(error);
  if (error) RaiseRunTimeError(Error::PathNotFound);
  std::filesystem::current_path(directory, error);
  if (error) {
    homeName_.clear();
    RaiseRunTimeError(error == std::errc::permission_denied ? Error::PathFileAccessError
                                                            : Error::PathNotFound);
  }
}

DirectoryVisit::~DirectoryVisit() {
  std::error_code ignored;
  if (!homeName_.empty()) std::filesystem::current_path(homeName_, ignored);
}

#else

DirectoryVisit::DirectoryVisit(const std::filesystem::path& directory) {
  if (directory.empty()) return;
  home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home_ < 0) RaiseRunTimeError(Error::PathNotFound);
  if (::chdir(directory.c_str()) != 0) {
    // Saved first, because the close below may overwrite errno and change which error is raised.
    const int error = errno;
    ::close(home_);
    home_ = -1;
    RaiseRunTimeError(error == EACCES ? Error::PathFileAccessError : Error::PathNotFound);
  }
}

DirectoryVisit::~DirectoryVisit() {
  if (home_ < 0) return;
  [[maybe_unused]] const int ignored = ::fchdir(home_);
  ::close(home_);
}

#endif

}  // namespace quelb
