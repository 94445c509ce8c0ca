#include "check/file_bytes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quelb::check {

bool OpenRegularFile(const std::string& path, std::filebuf& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  return file.open(path, std::ios::in | std::ios::binary) != nullptr;
}

MemoryBytes::MemoryBytes(std::string_view bytes) {
  // The get area is only ever read.
  char* const begin = const_cast<char*>(bytes.data());
  setg(begin, begin, begin + bytes.size());
}

ByteScan::ByteScan(std::streambuf& bytes, std::size_t chunkSize)
    : bytes_(bytes), chunk_(std::max<std::size_t>(chunkSize, 1)) {}

// True when the byte at position_ is held, reading the next chunk when the scan has
// passed the last one.
bool ByteScan::Fill() {
  if (position_ < base_ + size_) return true;
  base_ += size_;
  const std::streamsize got =
      bytes_.sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
  size_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  return size_ > 0;
}

// The byte after the last of a chunk is the stream's next, looked at without taking it.
bool ByteScan::FollowedByLineFeed(std::size_t at) {
  if (at + 1 < size_) return chunk_[at + 1] == '\n';
  return bytes_.sgetc() == '\n';
}

void ByteScan::AdvanceTo(std::uint64_t offset) {
  while (position_ < offset && Fill()) {
    const std::size_t end =
        static_cast<std::size_t>(std::min<std::uint64_t>(offset - base_, size_));
    for (std::size_t at = static_cast<std::size_t>(position_ - base_); at < end; ++at) {
      const char c = chunk_[at];
      if (lineStart_ && c == ' ') ++blankLines_;
      if (c == '\0') ++zeros_;
      // A carriage return before a line feed ends no line: the line feed does.
      const bool lineEnd = c == '\n' || (c == '\r' && !FollowedByLineFeed(at));
      breaks_ += lineEnd ? 1 : 0;
      lineStart_ = lineEnd;
      lastWasBreak_ = lineEnd;
    }
    position_ = base_ + end;
  }
}

int ByteScan::Peek() {
  if (!Fill()) return -1;
  return static_cast<unsigned char>(chunk_[static_cast<std::size_t>(position_ - base_)]);
}

}  // namespace quelb::check
