// Input channels: bytes from the 512-byte buffer, the end-of-data test, and ReadLine
// with its line rules. A short line that stands whole in the buffer, ended by CR LF,
// is taken in one look; otherwise a line's ordinary bytes are taken from the buffer a
// run at a time, and only the bytes that end or change a line go one by one.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "channels/channel_internal.h"

namespace quelb {
namespace channel {
namespace {

// Refills an empty buffer; false at the physical end (MayHaveData is then cleared
// for good).
bool Refill(Channel& channel) {
  std::size_t count = 0;
  const OsStatus status = Repeating(
      [&] { return channel.os->read(channel.handle, channel.buffer.get(), channel.bufferSize, count); });
  if (status != kOsDone) RaiseOsError(status, channel.isDevice);
  if (count == 0) {
    channel.mayHaveData = false;
    return false;
  }
  channel.before += channel.fill;
  channel.fill = static_cast<std::uint16_t>(count);
  channel.position = 0;
  return true;
}

// ReadByte, inlined into the line rules below.
inline int NextByte(Channel& channel) {
  if (!channel.mayHaveData) return kEndOfData;
  if (channel.position == channel.fill && !Refill(channel)) return kEndOfData;
  const unsigned char byte = channel.buffer[channel.position++];
  if (byte == kEndOfFileMark && !channel.isDevice) {
    // Stepped back so that the mark stays the last thing seen.
    --channel.position;
    channel.mayHaveData = false;
    return kEndOfData;
  }
  return byte;
}

void UnreadByte(Channel& channel) {
  --channel.position;
}

// Counts the line ends among the bytes a line takes, as an editor numbers lines: a
// carriage return ends one, and so does a line feed, unless it comes right after a
// carriage return (whose line end it shares). Only the bytes that end or change a
// line are counted one by one; a run of ordinary bytes ends no line.
inline void CountLineEnd(Channel& channel, int byte) {
  if (byte == kCarriageReturn) {
    ++channel.linesRead;
    channel.afterReturn = true;
    return;
  }
  if (byte == kLineFeed && !channel.afterReturn) ++channel.linesRead;
  channel.afterReturn = false;
}

// An open channel that reads: anything else is the caller's error.
Channel& InputChannel(const ChannelTable& table, std::int16_t number, ErrorWord notOpen,
                      ErrorWord wrongMode) {
  Channel* channel = number > 0 && number <= kMaxNumber ? FindChannel(table, number) : nullptr;
  if (channel == nullptr) RaiseRunTimeError(notOpen);
  if (channel->mode != ModeInput) RaiseRunTimeError(wrongMode);
  return *channel;
}

// Lines are gathered in a 255-byte work area joined piece by piece onto the line, so
// a line over 32767 bytes raises 5 at the join that would pass the limit.
class LineGatherer {
 public:
  void Append(unsigned char byte) {
    if (used_ == sizeof piece_) Join();
    piece_[used_++] = static_cast<char>(byte);
  }
  // The same as appending the bytes one by one: a full piece is joined only when a
  // further byte comes, and arrived() is told before each such join that the byte
  // at that index has arrived, so that a join which raises finds the bytes taken as
  // far as reading them one by one would have taken them.
  template <typename Arrived>
  void Append(const unsigned char* bytes, std::size_t count, Arrived&& arrived) {
    for (std::size_t done = 0; done < count;) {
      if (used_ == sizeof piece_) {
        arrived(done);
        Join();
      }
      const std::size_t take = std::min(count - done, sizeof piece_ - used_);
      std::memcpy(piece_ + used_, bytes + done, take);
      used_ += take;
      done += take;
    }
  }
  TextString Finish() {
    Join();
    return std::move(line_);
  }

 private:
  void Join() {
    if (used_ == 0) return;
    line_ = JoinBytes(line_, std::string_view(piece_, used_));
    used_ = 0;
  }

  TextString line_;
  char piece_[255];
  std::size_t used_ = 0;
};

// After a line feed: further line feeds and then one more byte, whatever it is, are
// stored. Gives false when the data ended on the way.
bool StoreAfterLineFeeds(Channel& channel, LineGatherer& line) {
  int byte;
  while ((byte = NextByte(channel)) == kLineFeed) {
    CountLineEnd(channel, byte);
    line.Append(kLineFeed);
  }
  if (byte == kEndOfData) return false;
  CountLineEnd(channel, byte);
  line.Append(static_cast<unsigned char>(byte));
  return true;
}

// A carriage return ends the line; on a disk channel a line feed right after it
// belongs to the same line end, any other byte is left for the next line.
void EndOfLine(Channel& channel) {
  if (channel.isDevice) return;
  const int next = NextByte(channel);
  if (next == kLineFeed) CountLineEnd(channel, next);
  if (next != kLineFeed && next != kEndOfData) UnreadByte(channel);
}

// The bytes that ReadByte and the line rules treat apart from the others: on a disk
// channel also the end-of-file mark, on a device channel only the first three.
struct SpecialBytes {
  bool disk[256] = {};
  bool device[256] = {};
  constexpr SpecialBytes() {
    for (const unsigned char byte : {0, int(kCarriageReturn), int(kLineFeed)}) {
      disk[byte] = device[byte] = true;
    }
    disk[kEndOfFileMark] = true;
  }
};
constexpr SpecialBytes kSpecial;

// The bytes of w that are zero, each flagged by its top bit. Exact byte by byte (no
// carry crosses from one byte into the next), so any flagged byte is a zero byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((w & kLow7) + kLow7) | w | kLow7);
}

// The bytes of the eight at p that are special on a disk channel, flagged by their
// top bits.
std::uint64_t DiskSpecialBytes(const unsigned char* p) {
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return ZeroBytes(w) | ZeroBytes(w ^ (kEach * kCarriageReturn)) |
         ZeroBytes(w ^ (kEach * kLineFeed)) | ZeroBytes(w ^ (kEach * kEndOfFileMark));
}

// Which of the eight bytes comes first in memory among the flagged ones.
int FirstFlagged(std::uint64_t flags) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(flags)
                                                             : std::countl_zero(flags);
  return bit / 8;
}

// The first special byte from p on, or end: a disk channel's bytes are looked
// through eight at a time, the last few and a device channel's one by one.
const unsigned char* FirstSpecial(const Channel& channel, const unsigned char* p,
                                  const unsigned char* end) {
  if (!channel.isDevice) {
    for (; end - p >= 8; p += 8) {
      if (const std::uint64_t flags = DiskSpecialBytes(p); flags != 0) return p + FirstFlagged(flags);
    }
  }
  const bool* special = channel.isDevice ? kSpecial.device : kSpecial.disk;
  while (p != end && !special[*p]) ++p;
  return p;
}

// Appends the run of ordinary bytes that waits in the buffer, up to the first special
// byte or the end of the buffer, as reading them one by one would; the special byte
// and a refill are left to ReadByte.
void AppendOrdinaryRun(Channel& channel, LineGatherer& line) {
  if (!channel.mayHaveData) return;
  const unsigned char* const begin = channel.buffer.get() + channel.position;
  const unsigned char* const p = FirstSpecial(channel, begin, channel.buffer.get() + channel.fill);
  const std::uint16_t from = channel.position;
  line.Append(begin, static_cast<std::size_t>(p - begin), [&](std::size_t index) {
    channel.position = static_cast<std::uint16_t>(from + index + 1);
  });
  channel.position = static_cast<std::uint16_t>(from + (p - begin));
}

TextString GatherLine(Channel& channel, int byte) {
  LineGatherer line;
  for (; byte != kEndOfData; byte = NextByte(channel)) {
    CountLineEnd(channel, byte);
    if (byte == 0) continue;
    if (byte == kCarriageReturn) {
      EndOfLine(channel);
      break;
    }
    line.Append(static_cast<unsigned char>(byte));
    if (byte == kLineFeed) {
      if (!StoreAfterLineFeeds(channel, line)) break;
    } else {
      AppendOrdinaryRun(channel, line);
    }
  }
  return line.Finish();
}

// The end of a line that stands whole in the buffer of a disk channel: where its
// carriage return is, when the line holds at most one piece of ordinary bytes (so
// that it is joined once, at its end) and a line feed follows the carriage return
// in the buffer; null for any other line, which the general rules read.
const unsigned char* WholeLineEnd(const Channel& channel) {
  if (channel.isDevice || !channel.mayHaveData) return nullptr;
  const unsigned char* const begin = channel.buffer.get() + channel.position;
  const unsigned char* const end = channel.buffer.get() + channel.fill;
  // The carriage return may stand right after a full piece.
  constexpr std::ptrdiff_t kLook = 255 + 1;
  const unsigned char* const last = end - begin > kLook ? begin + kLook : end;
  const unsigned char* const p = FirstSpecial(channel, begin, last);
  if (p == last || *p != kCarriageReturn || end - p < 2 || p[1] != kLineFeed) return nullptr;
  return p;
}

// A whole line in the buffer, taken as GatherLine takes it: the bytes up to the
// carriage return and its line feed are consumed and counted as one line end, then
// the ordinary bytes are joined onto an empty line in one piece, claiming (and
// raising 14) exactly as that join does.
TextString TakeWholeLine(Channel& channel, const unsigned char* lineEnd) {
  const unsigned char* const begin = channel.buffer.get() + channel.position;
  const std::size_t length = static_cast<std::size_t>(lineEnd - begin);
  channel.position = static_cast<std::uint16_t>(channel.position + length + 2);
  ++channel.linesRead;
  channel.afterReturn = false;
  // Made where the caller wants it, not moved there.
  if (length == 0) return TextString();
  return JoinBytes(TextString(), std::string_view(reinterpret_cast<const char*>(begin), length));
}

}  // namespace

int ReadByte(Channel& channel) {
  return NextByte(channel);
}

}  // namespace channel

std::int16_t AtEndOfFile(ChannelTable& channels, std::int16_t number) {
  using namespace channel;
  Channel& channel = InputChannel(channels, number, Error::BadFileNameOrNumber, Error::BadFileMode);
  if (channel::NextByte(channel) == kEndOfData) return -1;
  UnreadByte(channel);
  return 0;
}

std::uint64_t InputPosition(const ChannelTable& channels, std::int16_t number) {
  using namespace channel;
  const Channel& channel =
      InputChannel(channels, number, Error::BadFileNameOrNumber, Error::BadFileMode);
  return channel.before + channel.position;
}

int InputLine(const ChannelTable& channels, std::int16_t number) {
  using namespace channel;
  const Channel& channel =
      InputChannel(channels, number, Error::BadFileNameOrNumber, Error::BadFileMode);
  return 1 + channel.linesRead;
}

void SelectInputChannel(ChannelTable& channels, std::int16_t number) {
  using namespace channel;
  Channel& channel =
      InputChannel(channels, number, Error::BadFileNameOrNumber, Error::InputPastEndOfFile);
  channel::SelectChannel(channels, channel.number);
}

void ReadLine(ChannelTable& channels, TextString& target) {
  using namespace channel;
  // Reading from the console is never asked for by the program and is not built.
  Channel* channel = TakeSelectedChannel(channels);
  if (channel == nullptr) RaiseRunTimeError(Error::BadFileNameOrNumber);
  if (const unsigned char* lineEnd = WholeLineEnd(*channel)) {
    AssignText(TakeWholeLine(*channel, lineEnd), target);
    return;
  }
  const int first = channel::NextByte(*channel);
  if (first == kEndOfData) RaiseRunTimeError(Error::InputPastEndOfFile);
  AssignText(GatherLine(*channel, first), target);
}

}  // namespace quelb
