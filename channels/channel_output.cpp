// Output channels: the 512-byte buffer, its flush (which first replaces what an
// existing file held, when TruncatePending) and PrintLine. A write that fails loses
// the bytes it was given and closes the channel before its error is raised; only a
// short count is retried, since a host may let a write store fewer bytes for reasons
// other than a full disk (the call that finally fails says why).
#include <cstring>

#include "channels/channel_internal.h"
#include "errors/console.h"

namespace quelb {
namespace channel {
namespace {

[[noreturn]] void FailWrite(Channel& channel, OsStatus status) {
  const bool device = channel.isDevice;
  AbandonChannel(channel);
  RaiseOsError(status, device);
}

struct WriteOutcome {
  OsStatus status = kOsDone;
  std::size_t stored = 0;  // bytes the host took before the failure
};

WriteOutcome WriteBytes(Channel& channel, const unsigned char* bytes, std::size_t count) {
  WriteOutcome outcome;
  while (outcome.stored < count) {
    std::size_t written = 0;
    outcome.status = Repeating([&] {
      return channel.os->write(channel.handle, bytes + outcome.stored, count - outcome.stored,
                               written);
    });
    if (outcome.status != kOsDone) return outcome;
    // A write that stores nothing and reports nothing would repeat for ever; a disk
    // that takes fewer bytes than it is given is full.
    if (written == 0) {
      outcome.status = Error::DiskFull;
      return outcome;
    }
    outcome.stored += written;
  }
  return outcome;
}

void WriteAll(Channel& channel, const unsigned char* bytes, std::size_t count) {
  const WriteOutcome outcome = WriteBytes(channel, bytes, count);
  if (outcome.status != kOsDone) FailWrite(channel, outcome.status);
}

// The first flush of a disk file: the file is to hold these bytes and no old ones,
// as if cut to length 0 and then written. An old file no longer than the bytes is
// written over from position 0 instead of cut: the result is the same, and the
// file system neither frees the old blocks nor takes new ones (on some it waits for
// the old bytes to reach the disk first, which can cost more than the whole run).
// A longer old file is cut to the bytes' length, not to 0, and then written over,
// for the same reason: a file system that frees a file's blocks when it is cut to 0
// (and writes its new blocks out at the close, as one replaced in full) would make
// every run over the previous run's output free a block and take one; with a
// discarding disk below it the run waits for the disk there. The cut comes first,
// so that a refused cut leaves the old file whole, as before.
// A write that fails there cuts the file where the stored bytes end, so that no old
// byte is left behind them; the write's failure is the one raised. Should that cut
// fail too, old bytes stay behind the new ones: the cut's failure is raised instead,
// as the file is not what the disk took. A file whose length the host cannot tell is
// cut to length 0 first.
void ReplaceContents(Channel& channel, const unsigned char* bytes, std::uint16_t count) {
  std::uint64_t held = 0;
  const bool known = channel.os->fileLength(channel.handle, held);
  if (!known || held > count) {
    const std::uint64_t length = known ? count : 0;
    const OsStatus status =
        Repeating([&] { return channel.os->truncate(channel.handle, length); });
    if (status != kOsDone) FailWrite(channel, status);
    held = length;
  }
  channel.truncatePending = false;
  const WriteOutcome outcome = WriteBytes(channel, bytes, count);
  if (outcome.status == kOsDone) return;
  if (held > outcome.stored) {
    const OsStatus cut =
        Repeating([&] { return channel.os->truncate(channel.handle, outcome.stored); });
    if (cut != kOsDone) FailWrite(channel, cut);
  }
  FailWrite(channel, outcome.status);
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
  const std::uint16_t waiting = channel.position;
  channel.position = 0;
  if (channel.truncatePending) {
    ReplaceContents(channel, channel.buffer.get(), waiting);
  } else {
    WriteAll(channel, channel.buffer.get(), waiting);
  }
}

}  // namespace channel

void SelectOutputChannel(ChannelTable& channels, std::int16_t number) {
  using namespace channel;
  Channel* channel = number > 0 && number <= kMaxNumber ? FindChannel(channels, number) : nullptr;
  if (channel == nullptr) RaiseRunTimeError(Error::BadFileNameOrNumber);
  if (channel->mode == ModeInput) RaiseRunTimeError(Error::BadFileMode);
  SelectChannel(channels, channel->number);
}

void PrintLine(ChannelTable& channels, const TextString& text) {
  using namespace channel;
  Channel* channel = TakeSelectedChannel(channels);
  if (channel == nullptr) {
    ConsoleWrite(text.view());
    ConsoleWrite("\r\n");
    return;
  }
  // No line wrapping: the text goes out whole.
  PutText(*channel, text.view());
  PutText(*channel, "\r\n");
  if (channel->isDevice) FlushChannel(*channel);
}

}  // namespace quelb
