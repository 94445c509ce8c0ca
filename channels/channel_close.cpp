// Closing channels: one by number, all of them, and the failure path that releases a
// channel whose write failed.
#include "channels/channel_internal.h"

namespace quelb {
namespace channel {

void AbandonChannel(Channel& channel) {
  channel.os->close(channel.handle);
  ReleaseChannel(channel);
}

void CloseChannel(Channel& channel) {
  const bool device = channel.isDevice;
  if (channel.mode != ModeInput) {
    // Flushing also cuts a file that received no bytes at all; no 1A is written.
    FlushChannel(channel);
    if (!device) {
      const OsStatus status = Repeating([&] { return channel.os->seekToEnd(channel.handle); });
      if (status != kOsDone) {
        AbandonChannel(channel);
        RaiseOsError(status, device);
      }
    }
  }
  // Never made again: the handle is gone whatever close reports.
  const OsStatus status = channel.os->close(channel.handle);
  ReleaseChannel(channel);
  if (status != kOsDone) RaiseOsError(status, device);
}

}  // namespace channel

void CloseFiles(ChannelTable& channels, std::span<const std::int16_t> numbers) {
  if (numbers.empty()) {
    CloseAllFiles(channels);
    return;
  }
  for (const std::int16_t number : numbers) {
    channel::Channel* open = channel::FindChannel(channels, number);
    if (open != nullptr) channel::CloseChannel(*open);
  }
}

void CloseAllFiles(ChannelTable& channels) {
  while (channel::Channel* open = channel::FirstOpenChannel(channels)) {
    channel::CloseChannel(*open);
  }
}

void CloseEveryChannel(ChannelTable& channels, void (*onFailure)(const RunTimeError&, void*),
                       void* context) {
  for (;;) {
    try {
      CloseAllFiles(channels);
      return;
    } catch (const RunTimeError& error) {
      // The failing channel is already released: the next round closes the rest.
      if (onFailure != nullptr) onFailure(error, context);
    }
  }
}

}  // namespace quelb
