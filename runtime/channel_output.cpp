// Output channels: the 512-byte buffer, its flush (which first cuts an existing file
// when TruncatePending) and PrintLine. A write that fails loses the bytes it was
// given and closes the channel before its error is raised; only a short count is
// retried, since POSIX lets a write store fewer bytes for reasons other than a full
// disk (the call that finally fails says why).
#include <cerrno>
#include <cstring>

#include "runtime/channel_internal.h"
#include "runtime/console.h"
#include "runtime/os_layer.h"

namespace quelb {
namespace channel {
namespace {

[[noreturn]] void FailWrite(Channel& channel, OsCall call, int err) {
  const bool device = channel.isDevice;
  AbandonChannel(channel);
  RaiseOsError(call, err, device);
}

void WriteAll(Channel& channel, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = Os().write(channel.handle, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) FailWrite(channel, OsCall::Write, errno);
    // A write that stores nothing and reports nothing would repeat for ever.
    if (written == 0) FailWrite(channel, OsCall::Write, ENOSPC);
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Bytes into the buffer, flushing it whenever it is full; once flushed, a rest of at
// least a whole buffer goes to the file directly.
void PutBytes(Channel& channel, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const std::size_t room = channel.bufferSize - channel.position;
    const std::size_t take = count < room ? count : room;
    std::memcpy(channel.buffer.get() + channel.position, bytes, take);
    channel.position = static_cast<std::uint16_t>(channel.position + take);
    bytes += take;
    count -= take;
    if (channel.position < channel.bufferSize) return;
    FlushChannel(channel);
    if (count >= channel.bufferSize) {
      WriteAll(channel, bytes, count);
      return;
    }
  }
}

// A device never receives the end-of-file mark.
void PutText(Channel& channel, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (!channel.isDevice) {
    PutBytes(channel, bytes, text.size());
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (bytes[i] != kEndOfFileMark) PutBytes(channel, bytes + i, 1);
  }
}

}  // namespace

void FlushChannel(Channel& channel) {
  if (channel.truncatePending) {
    // The first flush cuts an existing file to what this channel writes.
    if (Os().ftruncate(channel.handle, 0) != 0) {
      FailWrite(channel, OsCall::ReadSeekTruncate, errno);
    }
    channel.truncatePending = false;
  }
  const std::uint16_t waiting = channel.position;
  channel.position = 0;
  WriteAll(channel, channel.buffer.get(), waiting);
}

}  // namespace channel

void SelectOutputChannel(std::int16_t number) {
  using namespace channel;
  Channel* channel = number > 0 && number <= kMaxNumber ? FindChannel(number) : nullptr;
  if (channel == nullptr) RaiseRunTimeError(Error::BadFileNameOrNumber);
  if (channel->mode == ModeInput) RaiseRunTimeError(Error::BadFileMode);
  SelectChannel(channel->number);
}

void PrintLine(const TextString& text) {
  using namespace channel;
  Channel* channel = TakeSelectedChannel();
  if (channel == nullptr) {
    ConsoleWrite(text.view());
    ConsoleWrite("\r\n");
    return;
  }
  // Disk files have width 255: no wrapping, the text goes out whole.
  PutText(*channel, text.view());
  PutText(*channel, "\r\n");
  if (channel->isDevice) FlushChannel(*channel);
}

}  // namespace quelb
