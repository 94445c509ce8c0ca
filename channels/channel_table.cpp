// The channel table: open channels by number (1 to 255), the lowest free number,
// and the selection of the channel for the one read or print that follows.
#include "channels/channel_internal.h"

namespace quelb {

ChannelTable::~ChannelTable() {
  for (auto& slot : slots) {
    if (slot) slot->os->close(slot->handle);
  }
}

namespace channel {

void ChannelDelete::operator()(Channel* channel) const {
  delete channel;
}

Channel* FindChannel(const ChannelTable& table, int number) {
  return table.slots[static_cast<std::size_t>(number & 0xFF)].get();
}

void AddChannel(ChannelTable& table, std::unique_ptr<Channel> channel) {
  const std::uint8_t number = channel->number;
  channel->table = &table;
  table.slots[number].reset(channel.release());
}

void ReleaseChannel(Channel& channel) {
  ChannelTable& table = *channel.table;
  const std::uint8_t number = channel.number;
  if (table.selected == number) table.selected = 0;
  table.slots[number].reset();
}

Channel* FirstOpenChannel(const ChannelTable& table) {
  for (const auto& slot : table.slots) {
    if (slot) return slot.get();
  }
  return nullptr;
}

void SelectChannel(ChannelTable& table, std::uint8_t number) {
  table.selected = number;
}

Channel* TakeSelectedChannel(ChannelTable& table) {
  Channel* channel = table.selected == 0 ? nullptr : FindChannel(table, table.selected);
  table.selected = 0;
  return channel;
}

}  // namespace channel

std::int16_t NextFreeFileNumber(const ChannelTable& channels) {
  // Only the low 8 bits are compared, so with all 255 numbers in use this gives 256,
  // which OpenFile then refuses.
  std::int16_t candidate = 1;
  while (channel::FindChannel(channels, candidate) != nullptr) ++candidate;
  return candidate;
}

}  // namespace quelb
