// The POSIX side's file calls: descriptors opened with open(2), their kind from
// fstat(2), this run's locks and other programs' through fcntl(2), the full path
// from getcwd(3) and a file's identity from stat(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

int Descriptor(OsHandle handle) {
  return static_cast<int>(handle);
}

// The host path to open: the name as given, backslashes taken as separators.
std::string HostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string CurrentDirectory(OsStatus& status) {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      status = ErrorFor(Call::CurrentDirectory, errno);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  status = kOsDone;
  return std::string(buffer.data());
}

// For an input file that was not found: is it a directory on the way that is missing?
// For a name in the current directory, that directory itself may have been removed.
bool DirectoryMissing(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) {
    OsStatus status;
    CurrentDirectory(status);
    return status == Error::PathNotFound;
  }
  const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat info;
  return ::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

// This run's own lock on the whole file, taken at the open and held until the close
// releases it: shared on a file it reads, exclusive on one it writes (taken before
// anything is cut). So two runs writing one file never mix their bytes, and a run
// never reads a file that another run is rewriting (its drawing a link to the other's
// output), nor does a run rewrite a file that another is reading. Gives false when
// another process holds a lock that conflicts; nothing waits for it. A file system
// that keeps no locks (ENOLCK, EINVAL) is read and written unlocked.
// The locks are the process's: a second descriptor of the same file in this run
// neither conflicts with them nor, were it closed, would leave them in place; the
// program never has one, as its drawing is closed before its output is opened.
bool TakeLock(int fd, bool input) {
  struct flock lock = {};
  lock.l_type = input ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
  return errno != EACCES && errno != EAGAIN;
}

OsStatus CloseWith(int fd, OsStatus status) {
  ::close(fd);
  return status;
}

FileKind KindOf(mode_t mode) {
  if (S_ISCHR(mode)) return FileKind::Device;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FileKind::Stream;
  return FileKind::Disk;
}

OsStatus Open(std::string_view name, bool input, OsFile& file) {
  const std::string path = HostPath(name);
  // An existing output file is not cut here: the channel cuts it at its first flush.
  const int flags = O_CLOEXEC | (input ? O_RDONLY : O_WRONLY | O_CREAT);
  const Call call = input ? Call::OpenInput : Call::OpenOutput;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (input && err == ENOENT && DirectoryMissing(path)) return Error::PathNotFound;
    return ErrorFor(call, err);
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) return CloseWith(fd, ErrorFor(call, errno));
  // POSIX lets a directory be opened for reading; it is no file to read.
  if (S_ISDIR(info.st_mode)) return CloseWith(fd, Error::PathFileAccessError);
  if (S_ISREG(info.st_mode) && !TakeLock(fd, input)) {
    return CloseWith(fd, Error::PermissionDenied);
  }
  file = {fd, KindOf(info.st_mode)};
  return kOsDone;
}

}  // namespace

OsStatus OpenInput(std::string_view name, OsFile& file) {
  return Open(name, true, file);
}

OsStatus OpenOutput(std::string_view name, OsFile& file) {
  return Open(name, false, file);
}

OsStatus Read(OsHandle handle, void* buffer, std::size_t count, std::size_t& got) {
  const ssize_t n = ::read(Descriptor(handle), buffer, count);
  if (n < 0) return ErrorFor(Call::ReadSeekTruncate, errno);
  got = static_cast<std::size_t>(n);
  return kOsDone;
}

OsStatus Write(OsHandle handle, const void* bytes, std::size_t count, std::size_t& written) {
  const ssize_t n = ::write(Descriptor(handle), bytes, count);
  if (n < 0) return ErrorFor(Call::Write, errno);
  written = static_cast<std::size_t>(n);
  return kOsDone;
}

OsStatus SeekToEnd(OsHandle handle) {
  if (::lseek(Descriptor(handle), 0, SEEK_END) < 0) return ErrorFor(Call::ReadSeekTruncate, errno);
  return kOsDone;
}

OsStatus Truncate(OsHandle handle, std::uint64_t length) {
  if (::ftruncate(Descriptor(handle), static_cast<off_t>(length)) != 0) {
    return ErrorFor(Call::ReadSeekTruncate, errno);
  }
  return kOsDone;
}

// Only a regular file's length is a count of its bytes.
bool FileLength(OsHandle handle, std::uint64_t& length) {
  struct stat info;
  if (::fstat(Descriptor(handle), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    return false;
  }
  length = static_cast<std::uint64_t>(info.st_size);
  return true;
}

OsStatus Close(OsHandle handle) {
  if (::close(Descriptor(handle)) != 0) return ErrorFor(Call::Close, errno);
  return kOsDone;
}

// The name is resolved as FullPath resolves it, "." and ".." by the text alone.
bool SameFile(std::string_view name, OsHandle handle) {
  const std::string path = std::filesystem::path(HostPath(name)).lexically_normal().string();
  struct stat named, open;
  return ::stat(path.c_str(), &named) == 0 && ::fstat(Descriptor(handle), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

OsStatus FullPath(std::string_view name, std::string& full) {
  std::filesystem::path path(HostPath(name));
  if (!path.is_absolute()) {
    OsStatus status;
    const std::string directory = CurrentDirectory(status);
    if (status != kOsDone) return status;
    path = std::filesystem::path(directory) / path;
  }
  full = path.lexically_normal().string();
  return kOsDone;
}

}  // namespace quelb::host
