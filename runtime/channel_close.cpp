// Closing channels: one by number, all of them, and the failure path that releases a
// channel whose write failed.
#include <unistd.h>

#include <cerrno>

#include "runtime/channel_internal.h"
#include "runtime/os_layer.h"

namespace quelb {
namespace channel {

void AbandonChannel(Channel& channel) {
  Os().close(channel.handle);
  ReleaseChannel(channel);
}

void CloseChannel(Channel& channel) {
  const bool device = channel.isDevice;
  if (channel.mode != ModeInput) {
    // Flushing also cuts a file that received no bytes at all; no 1A is written.
    FlushChannel(channel);
    if (!device && Os().lseek(channel.handle, 0, SEEK_END) < 0) {
      const int err = errno;
      AbandonChannel(channel);
      RaiseOsError(OsCall::ReadSeekTruncate, err, device);
    }
  }
  // Never retried: the handle is gone whatever close reports.
  const int result = Os().close(channel.handle);
  const int err = errno;
  ReleaseChannel(channel);
  if (result != 0) RaiseOsError(OsCall::Close, err, device);
}

}  // namespace channel

void CloseFiles(std::span<const std::int16_t> numbers) {
  if (numbers.empty()) {
    CloseAllFiles();
    return;
  }
  for (const std::int16_t number : numbers) {
    channel::Channel* open = channel::FindChannel(number);
    if (open != nullptr) channel::CloseChannel(*open);
  }
}

void CloseAllFiles() {
  while (channel::Channel* open = channel::FirstOpenChannel()) channel::CloseChannel(*open);
}

}  // namespace quelb
