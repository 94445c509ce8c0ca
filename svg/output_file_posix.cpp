#include "svg/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "svg/output_file_posix.h"

namespace quelb::svg {

ssize_t (*writeCall)(int fd, const void* bytes, std::size_t count) = ::write;

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// False with errno set when a write fails; a short count is retried. A write that
// stores nothing and reports nothing would be repeated for ever, so it fails as a
// full disk, as in quelb's own writer.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = writeCall(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  std::filesystem::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temporary = (directory / hidden).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) ThrowErrno(path);
  const bool written = WriteAll(fd, bytes) && ::fchmod(fd, CreationMode()) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    errno = error;
    ThrowErrno(path);
  }
}

void WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes)) ThrowErrno("standard output");
}

}  // namespace quelb::svg
