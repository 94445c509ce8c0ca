#include "runtime/os_layer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quelb {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int RealFcntlLock(int fd, int command, struct flock* lock) {
  return ::fcntl(fd, command, lock);
}
ssize_t RealConsoleWrite(const void* buffer, std::size_t count) {
  return ::write(STDOUT_FILENO, buffer, count);
}
[[noreturn]] void RealExit(int status) {
  std::exit(status);
}

const OsLayer realOs = {
    .open = RealOpen,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .ftruncate = ::ftruncate,
    .close = ::close,
    .fstat = ::fstat,
    .stat = ::stat,
    .fcntlLock = RealFcntlLock,
    .getcwd = ::getcwd,
    .consoleWrite = RealConsoleWrite,
    .exit = RealExit,
};
OsLayer currentOs = realOs;

}  // namespace

OsLayer& Os() {
  return currentOs;
}
const OsLayer& RealOs() {
  return realOs;
}

}  // namespace quelb
