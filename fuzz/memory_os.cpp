#include "memory_os.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "runtime/os_layer.h"

namespace quelb::fuzzing {
namespace {
MemoryOs* installed = nullptr;

std::string LastComponent(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

int Fail(int error) {
  errno = error;
  return -1;
}
}  // namespace

struct MemoryOs::Calls {
  // Counts a call on the file of the fault; true when it is to fail.
  static bool Fails(const std::string& name) {
    Fault& fault = installed->fault_;
    if (fault.name.empty() || name != fault.name) return false;
    return fault.calls++ >= fault.index;
  }
  static bool Fails(int fd) {
    const auto handle = installed->handles_.find(fd);
    return handle != installed->handles_.end() && Fails(handle->second.name);
  }

  static int Open(const char* path, int flags, mode_t) {
    MemoryOs& os = *installed;
    const std::string name = LastComponent(path);
    if (Fails(name)) return Fail(os.fault_.error);
    if (name.empty() || name == "." || name == "..") return Fail(EISDIR);
    auto file = os.files_.find(name);
    if (file == os.files_.end()) {
      if (!(flags & O_CREAT)) return Fail(ENOENT);
      file = os.files_.emplace(name, std::string()).first;
    } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
      return Fail(EEXIST);
    }
    const int accessMode = flags & O_ACCMODE;
    if ((flags & O_TRUNC) && accessMode != O_RDONLY) file->second.clear();
    const int handle = os.nextHandle_++;
    os.handles_[handle] = {name, 0, accessMode};
    return handle;
  }

  static Handle* Find(int fd) {
    auto handle = installed->handles_.find(fd);
    return handle == installed->handles_.end() ? nullptr : &handle->second;
  }

  static ssize_t Read(int fd, void* buffer, std::size_t count) {
    Handle* handle = Find(fd);
    if (handle == nullptr || handle->accessMode == O_WRONLY) return Fail(EBADF);
    const std::string& bytes = installed->files_[handle->name];
    if (handle->offset >= static_cast<long long>(bytes.size())) return 0;
    const std::size_t n = std::min(count, bytes.size() - static_cast<std::size_t>(handle->offset));
    std::memcpy(buffer, bytes.data() + handle->offset, n);
    handle->offset += static_cast<long long>(n);
    return static_cast<ssize_t>(n);
  }

  static ssize_t Write(int fd, const void* buffer, std::size_t count) {
    if (Fails(fd)) return Fail(installed->fault_.error);
    Handle* handle = Find(fd);
    if (handle == nullptr || handle->accessMode == O_RDONLY) return Fail(EBADF);
    std::string& bytes = installed->files_[handle->name];
    const auto end = static_cast<std::size_t>(handle->offset) + count;
    if (bytes.size() < end) bytes.resize(end);
    std::memcpy(bytes.data() + handle->offset, buffer, count);
    handle->offset = static_cast<long long>(end);
    return static_cast<ssize_t>(count);
  }

  static off_t Seek(int fd, off_t offset, int whence) {
    if (Fails(fd)) return Fail(installed->fault_.error);
    Handle* handle = Find(fd);
    if (handle == nullptr) return Fail(EBADF);
    long long base = 0;
    if (whence == SEEK_CUR) base = handle->offset;
    if (whence == SEEK_END) base = static_cast<long long>(installed->files_[handle->name].size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return Fail(EINVAL);
    if (base + offset < 0) return Fail(EINVAL);
    handle->offset = base + offset;
    return static_cast<off_t>(handle->offset);
  }

  static int Truncate(int fd, off_t length) {
    if (Fails(fd)) return Fail(installed->fault_.error);
    Handle* handle = Find(fd);
    if (handle == nullptr || handle->accessMode == O_RDONLY || length < 0) return Fail(EINVAL);
    installed->files_[handle->name].resize(static_cast<std::size_t>(length));
    return 0;
  }

  static int Close(int fd) {
    const bool fails = Fails(fd);
    if (installed->handles_.erase(fd) != 1) return Fail(EBADF);
    return fails ? Fail(installed->fault_.error) : 0;
  }

  static void Describe(const std::string& name, struct stat* info) {
    std::memset(info, 0, sizeof *info);
    info->st_mode = S_IFREG | 0644;
    info->st_nlink = 1;
    info->st_dev = 1;
    info->st_ino = std::hash<std::string>()(name);
    info->st_size = static_cast<off_t>(installed->files_[name].size());
  }

  static int Fstat(int fd, struct stat* info) {
    Handle* handle = Find(fd);
    if (handle == nullptr) return Fail(EBADF);
    Describe(handle->name, info);
    return 0;
  }

  // Names of memory files are files; every other path (the current directory, its
  // parents) is asked of the real system, except that a real regular file that is
  // not in memory does not exist here.
  static int Stat(const char* path, struct stat* info) {
    const std::string name = LastComponent(path);
    if (installed->files_.count(name) != 0) {
      Describe(name, info);
      return 0;
    }
    if (RealOs().stat(path, info) != 0) return -1;
    return S_ISREG(info->st_mode) ? Fail(ENOENT) : 0;
  }

  static ssize_t ConsoleWrite(const void* buffer, std::size_t count) {
    installed->console_.append(static_cast<const char*>(buffer), count);
    return static_cast<ssize_t>(count);
  }

  [[noreturn]] static void Exit(int status) { throw ProgramExit{status}; }
};

MemoryOs::MemoryOs() {
  if (installed != nullptr) throw std::logic_error("one MemoryOs at a time");
  installed = this;
  OsLayer os = RealOs();
  os.open = Calls::Open;
  os.read = Calls::Read;
  os.write = Calls::Write;
  os.lseek = Calls::Seek;
  os.ftruncate = Calls::Truncate;
  os.close = Calls::Close;
  os.fstat = Calls::Fstat;
  os.stat = Calls::Stat;
  os.consoleWrite = Calls::ConsoleWrite;
  os.exit = Calls::Exit;
  Os() = os;
}

MemoryOs::~MemoryOs() {
  Os() = RealOs();
  installed = nullptr;
}

std::optional<std::string> MemoryOs::File(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

}  // namespace quelb::fuzzing
