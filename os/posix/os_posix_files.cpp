// The POSIX side's file calls: descriptors opened with openat(2) in the run's folder,
// their kind from fstat(2), this run's locks and other programs' through flock(2) and
// fcntl(2), the full path from the folder's own path or getcwd(3), and a file's
// identity from stat(2).
#include <fcntl.h>
#include <sys/file.h>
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

// The descriptor in which relative names are taken.
int FolderDescriptor(OsHandle folder) {
  return folder == kNoHandle ? AT_FDCWD : Descriptor(folder);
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
// For a name in the folder itself, that folder may have been removed.
bool DirectoryMissing(int folder, const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) {
    if (folder != AT_FDCWD) {
      struct stat info;
      return ::fstat(folder, &info) != 0 || info.st_nlink == 0;
    }
    OsStatus status;
    CurrentDirectory(status);
    return status == Error::PathNotFound;
  }
  const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat info;
  return ::fstatat(folder, parent.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode);
}

// This run's own lock on the whole file, taken at the open and held until the close
// releases it: shared on a file it reads, exclusive on one it writes (taken before
// anything is cut). So two runs writing one file never mix their bytes, and a run
// never reads a file that another run is rewriting (its drawing a link to the other's
// output), nor does a run rewrite a file that another is reading. Gives false when
// another holder's lock conflicts; nothing waits for it. A file system that keeps no
// locks (ENOLCK, EINVAL) is read and written unlocked.
//
// Two kinds of lock are taken, as other programs hold either: a flock(2) lock (on
// Linux, where it is independent of the other kind, and what flock(1) and many
// tools take) and an fcntl(2) record lock on the whole file. Both belong to the open
// file, not to the process: a flock lock always, and the record lock where the host
// has open-file-description locks (F_OFD_SETLK). So two runs in one process (threads
// of quelb-batch or of a program using the library) exclude each other as two
// processes do, and closing some other descriptor of the file leaves the lock in
// place. A host without them (an older kernel answers EINVAL) gets the classic
// record lock, which is the process's.
bool TakeFlock(int fd, bool input) {
#if defined(__linux__)
  if (::flock(fd, (input ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
#else
  (void)fd;
  (void)input;
  return true;
#endif
}

bool TakeRecordLock(int fd, bool input) {
  struct flock lock = {};
  lock.l_type = input ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
#if defined(F_OFD_SETLK)
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno != EINVAL) return errno != EACCES && errno != EAGAIN;
#endif
  if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
  return errno != EACCES && errno != EAGAIN;
}

bool TakeLock(int fd, bool input) {
  return TakeFlock(fd, input) && TakeRecordLock(fd, input);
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

OsStatus Open(OsHandle folder, std::string_view name, bool input, OsFile& file) {
  const std::string path = HostPath(name);
  // An existing output file is not cut here: the channel cuts it at its first flush.
  const int flags = O_CLOEXEC | (input ? O_RDONLY : O_WRONLY | O_CREAT);
  const Call call = input ? Call::OpenInput : Call::OpenOutput;
  const int in = FolderDescriptor(folder);
  const int fd = ::openat(in, path.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (input && err == ENOENT && DirectoryMissing(in, path)) return Error::PathNotFound;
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

// The path of a folder handle, as the system keeps it.
std::string FolderPath(int folder, OsStatus& status) {
  std::vector<char> buffer(4096);
#ifdef F_GETPATH
  if (::fcntl(folder, F_GETPATH, buffer.data()) == 0) {
    status = kOsDone;
    return std::string(buffer.data());
  }
#else
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
    status = kOsDone;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
#endif
  status = Error::PathNotFound;
  return {};
}

}  // namespace

OsStatus OpenInput(OsHandle folder, std::string_view name, OsFile& file) {
  return Open(folder, name, true, file);
}

OsStatus OpenOutput(OsHandle folder, std::string_view name, OsFile& file) {
  return Open(folder, name, false, file);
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

// The name, taken in the folder, is resolved as FullPath resolves it: "." and ".."
// by the text alone.
bool SameFile(OsHandle folder, std::string_view name, OsHandle handle) {
  const std::string path = std::filesystem::path(HostPath(name)).lexically_normal().string();
  struct stat named, open;
  return ::fstatat(FolderDescriptor(folder), path.c_str(), &named, 0) == 0 &&
         ::fstat(Descriptor(handle), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

OsStatus FullPath(OsHandle folder, std::string_view name, std::string& full) {
  std::filesystem::path path(HostPath(name));
  if (!path.is_absolute()) {
    OsStatus status;
    const std::string directory =
        folder == kNoHandle ? CurrentDirectory(status) : FolderPath(Descriptor(folder), status);
    if (status != kOsDone) return status;
    path = std::filesystem::path(directory) / path;
  }
  full = path.lexically_normal().string();
  return kOsDone;
}

}  // namespace quelb::host
