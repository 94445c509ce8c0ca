// The channel table: open channels by number (1 to 255), the lowest free number,
// and the selection of the channel for the one read or print that follows.
#include <array>

#include "channels/channel_internal.h"

namespace quelb {
namespace channel {
namespace {

// Indexed by the low 8 bits of the number; slot 0 is never used.
std::array<std::unique_ptr<Channel>, kMaxNumber + 1> table;
std::uint8_t selected = 0;

}  // namespace

Channel* FindChannel(int number) {
  return table[static_cast<std::size_t>(number & 0xFF)].get();
}

void AddChannel(std::unique_ptr<Channel> channel) {
  const std::uint8_t number = channel->number;
  table[number] = std::move(channel);
}

void ReleaseChannel(Channel& channel) {
  const std::uint8_t number = channel.number;
  if (selected == number) selected = 0;
  table[number].reset();
}

Channel* FirstOpenChannel() {
  for (auto& slot : table) {
    if (slot) return slot.get();
  }
  return nullptr;
}

void SelectChannel(std::uint8_t number) {
  selected = number;
}

Channel* TakeSelectedChannel() {
  Channel* channel = selected == 0 ? nullptr : FindChannel(selected);
  selected = 0;
  return channel;
}

}  // namespace channel

std::int16_t NextFreeFileNumber() {
  // Only the low 8 bits are compared, so with all 255 numbers in use this gives 256,
  // which OpenFile then refuses.
  std::int16_t candidate = 1;
  while (channel::FindChannel(candidate) != nullptr) ++candidate;
  return candidate;
}

}  // namespace quelb
