// The one seam between the program and the operating system. Every open, read,
// write, seek, truncate, close, console write and process exit goes through this
// table of functions, so that tests can put a fault injector in place of any call.
// Failures are reported the POSIX way (-1 and errno); the callers turn them into
// numbered run-time errors.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace quelb {

struct OsLayer {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  // fcntl with a lock record (F_GETLK and friends).
  int (*fcntlLock)(int fd, int command, struct flock* lock);
  char* (*getcwd)(char* buffer, std::size_t size);
  // Console output (standard output); its own entry so that file faults injected
  // by tests never touch the report.
  ssize_t (*consoleWrite)(const void* buffer, std::size_t count);
  // Ends the process; never returns (an attribute cannot say so on a pointer).
  void (*exit)(int status);
};

// The table in force. Starts out as the real system calls.
OsLayer& Os();
// The real system calls, for tests that restore or wrap them.
const OsLayer& RealOs();

}  // namespace quelb
