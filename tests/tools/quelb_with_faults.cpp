// Test tool: quelb itself (MainSequence through RunProgram) with a fault injector in
// the operating-system layer. QUELB_FAULT="FILE:CALL:N:MODE:ERRNO" lets N calls of
// CALL (open, read, write, lseek, ftruncate or close) on the file named FILE succeed
// and fails call N + 1 with errno ERRNO (a name such as ENOSPC): MODE "once" fails
// only that call, "always" that call and every later one. MODE "short" makes write
// call N + 1 store only half of its bytes, "shortalways" that call and every later
// one. A failing close still releases the descriptor, as on Linux.
//
// At the end the tool writes a journal to the file named by QUELB_FAULT_LOG, one
// "name value" line each: fired (whether the fault happened), written (how many
// bytes the system accepted for FILE), cut (whether this run created FILE or cut it
// to length 0), changedAfter (writes and cuts of FILE that succeeded after an error
// fault), open (descriptors never closed) and reclosed (close calls on a descriptor
// already closed).
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "driver/main_sequence.h"
#include "runtime/os_layer.h"
#include "runtime/termination.h"

namespace {

using quelb::RealOs;

struct Fault {
  std::string file, call, mode;
  long after = -1;
  int error = 0;
};

Fault fault;
long calls = 0;  // calls of fault.call on fault.file so far
bool fired = false;
bool errorFired = false;
std::set<int> targetHandles, openHandles, closedHandles;
std::string written;
bool cut = false;  // FILE was created or cut to length 0 by this run
long changedAfter = 0, reclosed = 0;

int ErrnoByName(const std::string& name) {
  static const struct {
    const char* name;
    int value;
  } names[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES}, {"EMFILE", EMFILE},
               {"EROFS", EROFS},   {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EAGAIN", EAGAIN},
               {"EPERM", EPERM},   {"ENOENT", ENOENT}, {"EBADF", EBADF},   {"EINTR", EINTR}};
  for (const auto& entry : names) {
    if (name == entry.name) return entry.value;
  }
  return EIO;
}

// Whether this call is the one to fail: counts the calls of the chosen kind.
bool Fails(const char* call, bool onTarget) {
  if (!onTarget || fault.call != call) return false;
  const long index = calls++;
  const bool always = fault.mode == "always" || fault.mode == "shortalways";
  if (index < fault.after || (index > fault.after && !always)) return false;
  fired = true;
  if (fault.mode.rfind("short", 0) != 0) errorFired = true;
  return true;
}

int Refuse() {
  errno = fault.error;
  return -1;
}

bool IsTargetPath(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return (slash == nullptr ? std::string(path) : std::string(slash + 1)) == fault.file;
}

int Open(const char* path, int flags, mode_t mode) {
  const bool target = IsTargetPath(path);
  if (Fails("open", target)) return Refuse();
  struct stat info;
  const bool existed = RealOs().stat(path, &info) == 0;
  const int handle = RealOs().open(path, flags, mode);
  if (handle >= 0) {
    openHandles.insert(handle);
    closedHandles.erase(handle);
    if (target) targetHandles.insert(handle);
    if (target && (!existed || (flags & O_TRUNC))) cut = true;
  }
  return handle;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Fails("read", targetHandles.count(fd) != 0)) return Refuse();
  return RealOs().read(fd, buffer, count);
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  const bool target = targetHandles.count(fd) != 0;
  if (Fails("write", target)) {
    if (fault.mode.rfind("short", 0) != 0) return Refuse();
    count /= 2;
  }
  const ssize_t result = RealOs().write(fd, buffer, count);
  if (target && result > 0) {
    written.append(static_cast<const char*>(buffer), static_cast<std::size_t>(result));
    if (errorFired) ++changedAfter;
  }
  return result;
}

off_t Seek(int fd, off_t offset, int whence) {
  if (Fails("lseek", targetHandles.count(fd) != 0)) return Refuse();
  return RealOs().lseek(fd, offset, whence);
}

int Truncate(int fd, off_t length) {
  const bool target = targetHandles.count(fd) != 0;
  if (Fails("ftruncate", target)) return Refuse();
  const int result = RealOs().ftruncate(fd, length);
  if (target && result == 0) {
    if (length == 0) cut = true;
    written.resize(static_cast<std::size_t>(length));
    if (errorFired) ++changedAfter;
  }
  return result;
}

int Close(int fd) {
  if (closedHandles.count(fd) != 0) ++reclosed;
  const bool fails = Fails("close", targetHandles.count(fd) != 0);
  const int result = RealOs().close(fd);
  if (result == 0) {
    openHandles.erase(fd);
    targetHandles.erase(fd);
    closedHandles.insert(fd);
  }
  return fails ? Refuse() : result;
}

void Exit(int status) {
  if (const char* log = std::getenv("QUELB_FAULT_LOG")) {
    std::ofstream journal(log, std::ios::binary);
    journal << "fired " << fired << "\nwritten " << written.size() << "\ncut " << cut
            << "\nchangedAfter " << changedAfter << "\nopen " << openHandles.size() << "\nreclosed "
            << reclosed << '\n';
  }
  RealOs().exit(status);
}

void Install(const char* setting) {
  if (setting != nullptr) {
    char file[64] = "", call[16] = "", mode[16] = "", error[16] = "";
    long after = -1;
    if (std::sscanf(setting, "%63[^:]:%15[^:]:%ld:%15[^:]:%15s", file, call, &after, mode, error) ==
        5) {
      fault = {file, call, mode, after, ErrnoByName(error)};
    }
  }
  quelb::OsLayer& os = quelb::Os();
  os.open = Open;
  os.read = Read;
  os.write = Write;
  os.lseek = Seek;
  os.ftruncate = Truncate;
  os.close = Close;
  os.exit = Exit;
}

}  // namespace

int main() {
  Install(std::getenv("QUELB_FAULT"));
  quelb::RunProgram(quelb::MainSequence);
}
