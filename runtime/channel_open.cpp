// OpenFile: the checks in their fixed order, the same-file check on FullName, the
// operating-system open and the new channel record.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <new>

#include "runtime/channel_internal.h"
#include "runtime/os_layer.h"

namespace quelb {
namespace channel {
namespace {

constexpr std::string_view kDeviceNames[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                             "LPT1", "LPT2", "LPT3", "PIPE"};

// "XXXX:" with one of the device names, upper-cased.
bool IsDeviceName(std::string_view name, std::string_view& device) {
  if (name.size() < 5 || name[4] != ':') return false;
  std::string upper;
  for (const char c : name.substr(0, 4)) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  for (const std::string_view candidate : kDeviceNames) {
    if (upper == candidate) {
      device = candidate;
      return true;
    }
  }
  return false;
}

// The named devices have no counterpart on this host; the pipe device has no open.
[[noreturn]] void RefuseDevice(std::string_view device) {
  RaiseRunTimeError(device == "PIPE" ? Error::FeatureRemoved : Error::DeviceUnavailable);
}

std::uint16_t BufferSizeFor(std::int16_t recordLength) {
  if (recordLength == -1) return kDefaultBufferSize;
  if (recordLength <= 0) RaiseRunTimeError(Error::IllegalFunctionCall);
  return static_cast<std::uint16_t>(recordLength);
}

// Output conflicts with every open channel of the file; input only with writers.
void CheckSameFile(const std::string& fullName, std::uint8_t mode) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    const Channel* open = FindChannel(number);
    if (open == nullptr || open->deviceKind != 0 || open->fullName != fullName) continue;
    const bool writer = open->mode == ModeOutput || open->mode == ModeAppend;
    if (mode == ModeOutput || writer) RaiseRunTimeError(Error::FileAlreadyOpen);
  }
}

// For an input file that was not found: is it a directory on the way that is missing?
bool DirectoryMissing(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat info;
  return Os().stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

[[noreturn]] void CloseAndRaise(int handle, ErrorWord error) {
  Os().close(handle);
  RaiseRunTimeError(error);
}

// Another program's lock on the file refuses the access (70). Reading conflicts with
// a write lock, writing with any lock.
bool LockedByAnother(int handle, std::uint8_t mode) {
  struct flock lock = {};
  lock.l_type = mode == ModeInput ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  return Os().fcntlLock(handle, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// This run's own lock on an output file, so that two runs writing one file in turn
// never mix their bytes: taken before anything is cut, held until the close
// releases it. Gives false when another process holds a lock on the file. A file
// system that keeps no locks (ENOLCK, EINVAL) is written unlocked, as before.
bool TakeWriteLock(int handle) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (Os().fcntlLock(handle, F_SETLK, &lock) == 0) return true;
  return errno != EACCES && errno != EAGAIN;
}

// Reading a file is refused under another's write lock; writing needs this run's own.
bool AccessRefused(int handle, std::uint8_t mode) {
  return mode == ModeInput ? LockedByAnother(handle, mode) : !TakeWriteLock(handle);
}

// Whether the handle is written and read as a character device. A FIFO or socket is
// no device: read, it follows the disk-file line rules (the line feed after a
// carriage return belongs to the line end, 1A ends the data), so a piped drawing
// reads as the file; written, it has no position to move or cut, so it is written
// as a device is.
bool DeviceTransfer(const struct stat& info, std::uint8_t mode) {
  const bool stream = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
  return S_ISCHR(info.st_mode) || (stream && mode != ModeInput);
}

// The handle of the opened file, and whether it is transferred as a device.
int OpenHandle(const std::string& hostPath, std::uint8_t mode, bool& isDevice) {
  const bool input = mode == ModeInput;
  // An existing output file is not cut here: TruncatePending cuts it at the first flush.
  const int flags = O_CLOEXEC | (input ? O_RDONLY : O_WRONLY | O_CREAT);
  const OsCall call = input ? OsCall::OpenInput : OsCall::OpenOutput;
  int handle;
  while ((handle = Os().open(hostPath.c_str(), flags, 0666)) < 0 && errno == EINTR) {
  }
  if (handle < 0) {
    const int err = errno;
    if (input && err == ENOENT && DirectoryMissing(hostPath)) {
      RaiseRunTimeError(Error::PathNotFound);
    }
    RaiseOsError(call, err);
  }
  struct stat info;
  if (Os().fstat(handle, &info) != 0) CloseAndRaise(handle, OsErrorFor(call, errno, false));
  // POSIX lets a directory be opened for reading; it is no file to read.
  if (S_ISDIR(info.st_mode)) CloseAndRaise(handle, Error::PathFileAccessError);
  isDevice = DeviceTransfer(info, mode);
  if (S_ISREG(info.st_mode) && AccessRefused(handle, mode)) {
    CloseAndRaise(handle, Error::PermissionDenied);
  }
  return handle;
}

std::unique_ptr<Channel> NewChannel(int handle, std::uint16_t bufferSize) {
  std::unique_ptr<Channel> channel(new (std::nothrow) Channel);
  if (channel) channel->buffer.reset(new (std::nothrow) unsigned char[bufferSize]);
  if (!channel || !channel->buffer) CloseAndRaise(handle, Error::OutOfMemory);
  channel->handle = handle;
  channel->bufferSize = bufferSize;
  return channel;
}

}  // namespace
}  // namespace channel

void OpenFile(const TextString& name, std::int16_t number, std::int16_t recordLength,
              std::uint16_t modeWord) {
  using namespace channel;
  if (number < 0 || number > kMaxNumber) RaiseRunTimeError(Error::BadFileNameOrNumber);
  // The access and sharing request in the high byte needs nothing on this host.
  const std::string_view given = name.view();
  if (given.empty()) RaiseRunTimeError(Error::BadFileNameOrNumber);
  std::string_view device;
  if (IsDeviceName(given, device)) RefuseDevice(device);
  CheckDiskFileName(given);
  const std::string hostPath = HostPath(given);
  std::string fullName = FullName(hostPath);
  if (number == 0) RaiseRunTimeError(Error::BadFileNameOrNumber);
  if (FindChannel(number) != nullptr) RaiseRunTimeError(Error::FileAlreadyOpen);
  std::uint16_t bufferSize = BufferSizeFor(recordLength);
  const auto mode = static_cast<std::uint8_t>(modeWord & 0xFF);
  // Only the sequential modes are built; the program never asks for the others.
  if (mode != ModeInput && mode != ModeOutput) RaiseRunTimeError(Error::FeatureUnavailable);
  CheckSameFile(fullName, mode);

  bool isDevice = false;
  const int handle = OpenHandle(hostPath, mode, isDevice);
  if (isDevice) bufferSize = kDeviceBufferSize;
  auto channel = NewChannel(handle, bufferSize);
  channel->number = static_cast<std::uint8_t>(number);
  channel->mode = mode;
  channel->isDevice = isDevice;
  channel->truncatePending = mode == ModeOutput && !isDevice;
  channel->fullName = std::move(fullName);
  AddChannel(std::move(channel));
}

}  // namespace quelb
