// The open channels of one run: by number (1 to 255), with the selection of the
// channel for the one read or print that follows, and where the run's files are.
// Every channel service takes the run's table (file_channel.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "os/os_layer.h"

namespace quelb {

namespace channel {
struct Channel;
// Deletes a channel record where its type is known (channel_table.cpp).
struct ChannelDelete {
  void operator()(Channel* channel) const;
};
}  // namespace channel

struct ChannelTable {
  // Constant-initialised: a table in static storage writes nothing before main.
  constexpr ChannelTable() = default;
  explicit ChannelTable(OsContext where) : os(where) {}
  // A channel still open is closed without a flush, failures ignored (a run ends with
  // its channels closed; this is for a run cut short).
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  OsContext os;
  // Indexed by the low 8 bits of the number; slot 0 is never used.
  std::array<std::unique_ptr<channel::Channel, channel::ChannelDelete>, 256> slots{};
  std::uint8_t selected = 0;  // 0: none
};

}  // namespace quelb
