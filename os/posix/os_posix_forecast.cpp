// The POSIX side's look at what opening a name would meet, made without
// creating, opening for writing or changing anything: the name's kind from stat(2),
// the write permission as the effective user has it from faccessat(2) (which also
// sees a file system mounted read-only, where a superuser's permission does not
// hold), that mount from statvfs(2), and other programs' locks from a descriptor
// opened for reading only: fcntl(2) asks for a record lock that would conflict,
// flock(2) takes a whole-file lock without waiting and gives it back at once. For a
// name that cannot be read, the same looks say why.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include "os/posix/os_posix.h"

namespace quelb::host {
namespace {

int FolderDescriptor(OsHandle folder) {
  return folder == kNoHandle ? AT_FDCWD : static_cast<int>(folder);
}

std::string HostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The folder the name is created in: the part before its last slash, taken in folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void Barred(OutputForecast& forecast, OutputBar bar, int err) {
  forecast.bar = bar;
  forecast.open = ErrorFor(Call::OpenOutput, err);
}

// A write permission that faccessat denies: on a read-only mount, or for want of it.
void WritePermission(int in, const std::string& path, OutputBar denied, OutputForecast& forecast) {
  if (::faccessat(in, path.c_str(), W_OK, AT_EACCESS) == 0) return;
  const int err = errno;
  if (err == EROFS) {
    Barred(forecast, OutputBar::ReadOnlyFileSystem, EROFS);
  } else if (err == EACCES || err == EPERM) {
    Barred(forecast, denied, EACCES);
  } else if (err == ETXTBSY) {
    Barred(forecast, OutputBar::Other, ETXTBSY);
  }
}

// The mount of the folder, for a file that is to be created in it.
bool ReadOnlyMount(int in, const std::string& folder) {
  const int fd = ::openat(in, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct statvfs mount;
  const bool readOnly = ::fstatvfs(fd, &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0;
  ::close(fd);
  return readOnly;
}

// Another program's lock of either kind. The descriptor is opened for reading only,
// without waiting, and closed again; the program holds no lock of its own on the file
// at this point, so the close gives back only the whole-file lock taken here (which
// flock gives back explicitly first).
void OtherLocks(int in, const std::string& path, OutputForecast& forecast) {
  const int fd = ::openat(in, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;  // not readable: the locks cannot be seen
  struct flock record = {};
  record.l_type = F_WRLCK;  // what the output open asks for: any other lock conflicts
  record.l_whence = SEEK_SET;
#ifdef F_OFD_GETLK
  const int ask = F_OFD_GETLK;
#else
  const int ask = F_GETLK;
#endif
  const bool recordSeen = ::fcntl(fd, ask, &record) == 0;
  if (recordSeen && record.l_type != F_UNLCK) {
    Barred(forecast, OutputBar::RecordLock, EAGAIN);
  }
  // Exclusive, as the output's own is: a shared lock of a reader conflicts too.
  bool wholeSeen = true;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    if (forecast.bar == OutputBar::None) Barred(forecast, OutputBar::WholeFileLock, EAGAIN);
  } else {
    wholeSeen = false;
  }
  ::close(fd);
  forecast.locksSeen = recordSeen && wholeSeen;
}

#ifdef __linux__
// The memory devices whose writes are known: the null device (1, 3), the zero device
// (1, 5), which keep nothing, and the full device (1, 7), which refuses every write.
DeviceWrites DeviceOf(dev_t device) {
  if (major(device) != 1) return DeviceWrites::Unknown;
  if (minor(device) == 3 || minor(device) == 5) return DeviceWrites::Discards;
  if (minor(device) == 7) return DeviceWrites::Refuses;
  return DeviceWrites::Unknown;
}
#else
DeviceWrites DeviceOf(dev_t) {
  return DeviceWrites::Unknown;
}
#endif

}  // namespace

void ForeseeOutput(OsHandle folder, std::string_view name, OutputForecast& forecast) {
  forecast = {};
  const std::string path = HostPath(name);
  const int in = FolderDescriptor(folder);
  struct stat info;
  if (::fstatat(in, path.c_str(), &info, 0) != 0) {
    const int err = errno;
    struct stat link;
    // The open fails as the look did where the path itself is at fault; a link that
    // leads nowhere creates its target somewhere else: not looked into.
    if (err == ENOTDIR || err == ELOOP || err == EACCES || err == ENAMETOOLONG) {
      Barred(forecast, OutputBar::Other, err);
      return;
    }
    if (err != ENOENT || ::fstatat(in, path.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) return;
    forecast.target = OutputTarget::NewFile;
    const std::string where = FolderOf(path);
    if (ReadOnlyMount(in, where)) {
      Barred(forecast, OutputBar::ReadOnlyFileSystem, EROFS);
      return;
    }
    WritePermission(in, where, OutputBar::FolderNotWritable, forecast);
    forecast.locksSeen = true;  // a new file holds no lock
    return;
  }
  if (S_ISDIR(info.st_mode)) {
    forecast.target = OutputTarget::Directory;
    Barred(forecast, OutputBar::IsDirectory, EISDIR);
    return;
  }
  if (S_ISSOCK(info.st_mode)) {
    forecast.target = OutputTarget::NoFile;
    Barred(forecast, OutputBar::IsNoFile, ENXIO);
    return;
  }
  if (S_ISFIFO(info.st_mode)) {
    forecast.target = OutputTarget::Pipe;
    WritePermission(in, path, OutputBar::FileNotWritable, forecast);
    return;
  }
  if (S_ISCHR(info.st_mode)) {
    forecast.target = OutputTarget::Device;
    forecast.device = DeviceOf(info.st_rdev);
    WritePermission(in, path, OutputBar::FileNotWritable, forecast);
    return;
  }
  // A block device is opened as a disk file would be, but what it does is not known.
  if (!S_ISREG(info.st_mode)) {
    WritePermission(in, path, OutputBar::FileNotWritable, forecast);
    return;
  }
  forecast.target = OutputTarget::Disk;
  WritePermission(in, path, OutputBar::FileNotWritable, forecast);
  if (forecast.bar == OutputBar::None) OtherLocks(in, path, forecast);
}

InputBar ExplainInput(OsHandle folder, std::string_view name) {
  const std::string path = HostPath(name);
  const int in = FolderDescriptor(folder);
  struct stat info;
  if (::fstatat(in, path.c_str(), &info, 0) != 0) {
    return errno == EACCES ? InputBar::FolderNotSearchable : InputBar::Unknown;
  }
  if (S_ISDIR(info.st_mode)) return InputBar::IsDirectory;
  if (S_ISSOCK(info.st_mode)) return InputBar::IsNoFile;
  if (::faccessat(in, path.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES) {
    return InputBar::NotReadable;
  }
  return InputBar::Unknown;
}

}  // namespace quelb::host
