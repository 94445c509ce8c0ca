// OpenFile: the checks in their fixed order, the same-file check, the
// operating-system open and the new channel record.
#include <cctype>
#include <new>

#include "channels/channel_internal.h"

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

bool AnyDiskChannel() {
  for (int number = 1; number <= kMaxNumber; ++number) {
    const Channel* open = FindChannel(number);
    if (open != nullptr && open->kind == FileKind::Disk) return true;
  }
  return false;
}

// Equal full paths, where both are known, or the file itself: a channel opened
// alone has no full path, and a host may be unable to give one. A file reached
// through a link is the same file too, whatever its name.
bool NamesOpenFile(std::string_view name, const std::string& fullName, const Channel& open) {
  if (!fullName.empty() && fullName == open.fullName) return true;
  return Os().sameFile(name, open.handle);
}

// Output conflicts with every open disk channel of the file; input only with
// writers. Gives the name's full path for the new record: worked out only when
// another disk channel is open, and empty where the host cannot give it.
std::string CheckSameFile(std::string_view name, std::uint8_t mode) {
  if (!AnyDiskChannel()) return {};
  std::string fullName = FullName(name);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const Channel* open = FindChannel(number);
    if (open == nullptr || open->kind != FileKind::Disk) continue;
    // Channels are only ever open for input or output.
    if (mode != ModeOutput && open->mode != ModeOutput) continue;
    if (NamesOpenFile(name, fullName, *open)) RaiseRunTimeError(Error::FileAlreadyOpen);
  }
  return fullName;
}

// Whether the file is written and read as a character device. A pipe or socket is
// no device: read, it follows the disk-file line rules (the line feed after a
// carriage return belongs to the line end, 1A ends the data), so a piped drawing
// reads as the file; written, it has no position to move or cut, so it is written
// as a device is.
bool DeviceTransfer(FileKind kind, std::uint8_t mode) {
  return kind == FileKind::Device || (kind == FileKind::Stream && mode != ModeInput);
}

// The opened file. The host side has already refused what is no file to read or
// write (a directory) and what another program holds locked, and an output file is
// this run's alone until its close.
OsFile OpenHandle(std::string_view name, std::uint8_t mode) {
  const bool input = mode == ModeInput;
  OsFile file;
  const OsStatus status =
      Repeating([&] { return input ? Os().openInput(name, file) : Os().openOutput(name, file); });
  if (status != kOsDone) RaiseOsError(status);
  return file;
}

[[noreturn]] void CloseAndRaise(OsHandle handle, ErrorWord error) {
  Os().close(handle);
  RaiseRunTimeError(error);
}

std::unique_ptr<Channel> NewChannel(OsHandle handle, std::uint16_t bufferSize) {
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
  if (number == 0) RaiseRunTimeError(Error::BadFileNameOrNumber);
  if (FindChannel(number) != nullptr) RaiseRunTimeError(Error::FileAlreadyOpen);
  std::uint16_t bufferSize = BufferSizeFor(recordLength);
  const auto mode = static_cast<std::uint8_t>(modeWord & 0xFF);
  // Only the sequential modes are built; the program never asks for the others.
  if (mode != ModeInput && mode != ModeOutput) RaiseRunTimeError(Error::FeatureUnavailable);
  std::string fullName = CheckSameFile(given, mode);

  const OsFile file = OpenHandle(given, mode);
  const bool isDevice = DeviceTransfer(file.kind, mode);
  if (isDevice) bufferSize = kDeviceBufferSize;
  auto channel = NewChannel(file.handle, bufferSize);
  channel->number = static_cast<std::uint8_t>(number);
  channel->mode = mode;
  channel->kind = file.kind;
  channel->isDevice = isDevice;
  channel->truncatePending = mode == ModeOutput && !isDevice;
  channel->fullName = std::move(fullName);
  AddChannel(std::move(channel));
}

}  // namespace quelb
