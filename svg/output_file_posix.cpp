#include "svg/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <system_error>
#include <vector>

#include "svg/output_file_posix.h"
#include "svg/partial_file.h"

namespace quelb::svg {

ssize_t (*writeCall)(int fd, const void* bytes, std::size_t count) = ::write;

namespace {

[[noreturn]] void Throw(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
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

// The number after prefix when name is prefix and decimal digits alone, else -1.
int NumberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
  long number = 0;
  for (const char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9' || number > INT_MAX / 10) return -1;
    number = number * 10 + (c - '0');
  }
  return number > INT_MAX ? -1 : static_cast<int>(number);
}

// The descriptor that path names when it is one of this process's own, else -1.
// These names lead to an open descriptor, which is written as it stands (where the
// caller's redirection put its position), as a shell writes them.
int DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(self)}) {
    const int number = NumberAfter(path, prefix);
    if (number >= 0) return number;
  }
  return -1;
}

std::string LinkTarget(const std::string& path, const std::string& shown) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) Throw(errno, shown);
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where a chain of symbolic links from path ends: the name of the first thing on it
// that is no link (it may not exist), or a descriptor that a name on it names.
struct ChainEnd {
  std::string path;
  int descriptor = -1;
};

ChainEnd FollowLinks(std::string path, const std::string& shown) {
  for (int hop = 0; hop <= 40; ++hop) {
    const int descriptor = DescriptorNamed(path);
    if (descriptor >= 0) return {path, descriptor};
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path};
    std::string target = LinkTarget(path, shown);
    const std::size_t slash = path.rfind('/');
    if (target.empty() || target[0] != '/') {
      target.insert(0, slash == std::string::npos ? "" : path.substr(0, slash + 1));
    }
    path = std::move(target);
  }
  Throw(ELOOP, shown);
}

void WriteDescriptor(int fd, std::string_view bytes, const std::string& shown) {
  if (!WriteAll(fd, bytes)) Throw(errno, shown);
}

// Opens what path leads to for writing, without creating or replacing it, and
// writes it from its start; a regular file is cut to the picture's length.
void WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Throw(errno, path);
  struct stat info;
  bool written = ::fstat(fd, &info) == 0;
  if (written && S_ISREG(info.st_mode)) written = ::ftruncate(fd, 0) == 0;
  written = written && WriteAll(fd, bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) Throw(errno, path);
  if (!written) Throw(error, path);
}

bool ProcessRunning(unsigned long pid) {
  if (pid > static_cast<unsigned long>(INT_MAX)) return true;  // no id of this host
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The partial file being written, for the signal handler below.
char partialPath[PATH_MAX];
volatile sig_atomic_t partialMade = 0;

// A kill that can be caught removes the partial file, then ends the process as the
// signal would have.
void RemovePartialAndEnd(int signal) {
  if (partialMade) ::unlink(partialPath);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

constexpr int kKills[] = {SIGHUP, SIGINT, SIGTERM};

// The partial file of one replacement: removed when the object goes unless it was
// renamed into place, and by the signal handler, which stands while it exists, on
// the kills whose default it replaces (an ignored one stays ignored).
class PartialFile {
 public:
  explicit PartialFile(std::string path) : path_(std::move(path)) {
    if (path_.size() >= sizeof partialPath) return;  // the open will fail: too long
    std::memcpy(partialPath, path_.c_str(), path_.size() + 1);
    struct sigaction removing {};
    removing.sa_handler = RemovePartialAndEnd;
    sigemptyset(&removing.sa_mask);
    for (std::size_t k = 0; k < std::size(kKills); ++k) {
      sigaction(kKills[k], nullptr, &before_[k]);
      if (before_[k].sa_handler == SIG_DFL) sigaction(kKills[k], &removing, nullptr);
    }
    handlers_ = true;
  }
  ~PartialFile() {
    if (fd_ >= 0) ::close(fd_);
    if (partialMade && !renamed_) ::unlink(path_.c_str());
    partialMade = 0;
    if (!handlers_) return;
    for (std::size_t k = 0; k < std::size(kKills); ++k) sigaction(kKills[k], &before_[k], nullptr);
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Creates the file, which must not exist yet; false with errno set when it
  // cannot be.
  bool Create() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) partialMade = 1;
    return fd_ >= 0;
  }
  int fd() const { return fd_; }
  // Closes it: false with errno set when that fails.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  bool RenameTo(const std::string& target) {
    renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
  bool handlers_ = false;
  struct sigaction before_[std::size(kKills)]{};
};

// Makes the picture in a partial file beside target and renames it to target.
void Replace(const std::string& target, std::string_view bytes, const std::string& shown) {
  const unsigned long self = static_cast<unsigned long>(::getpid());
  RemoveStalePartials(target, self, ProcessRunning);
  PartialFile partial(PartialName(target, self).string());
  if (!partial.Create()) Throw(errno, shown);
  const bool written = WriteAll(partial.fd(), bytes) && ::fchmod(partial.fd(), CreationMode()) == 0;
  const int writeError = errno;
  if (!partial.Close() && written) Throw(errno, shown);
  if (!written) Throw(writeError, shown);
  if (!partial.RenameTo(target)) Throw(errno, shown);
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  const ChainEnd end = FollowLinks(path, path);
  if (end.descriptor >= 0) return WriteDescriptor(end.descriptor, bytes, path);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    // Nothing at the end of the chain: a new file there.
    struct stat last;
    if (error == ENOENT && ::lstat(end.path.c_str(), &last) != 0 && errno == ENOENT) {
      return Replace(end.path, bytes, path);
    }
    Throw(error, path);
  }
  if (S_ISDIR(info.st_mode)) Throw(EISDIR, path);
  if (!S_ISREG(info.st_mode)) return WriteInPlace(path, bytes);
  // A regular file is replaced where the chain ends, when that is the file the
  // name leads to (a link the host resolves on its own, such as another process's
  // descriptor, has no name to replace: that file is written in place).
  struct stat last;
  const bool named = ::lstat(end.path.c_str(), &last) == 0 && last.st_dev == info.st_dev &&
                     last.st_ino == info.st_ino;
  if (named) return Replace(end.path, bytes, path);
  WriteInPlace(path, bytes);
}

void WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes)) Throw(errno, "standard output");
}

}  // namespace quelb::svg
