// The bytes of a file as they stand on disk, read once from start to end a chunk at a
// time, and the line numbers editors give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace quelb::check {

// Opens a regular file for reading its bytes; false for anything else (a pipe or a
// device could not be read a second time) or when it cannot be opened.
bool OpenRegularFile(const std::string& path, std::filebuf& file);

// Bytes already in memory, as a stream buffer to scan (they are not copied).
class MemoryBytes : public std::streambuf {
 public:
  explicit MemoryBytes(std::string_view bytes);
};

// A forward scan over bytes that counts, for the offsets it passes, the line numbers
// as editors and compilers count them: a line ends at a line feed, at a carriage
// return and line feed, or at a carriage return alone. These are not the lines quelb
// reads (it ends a line at a carriage return only); they are what a user sees, so
// that an editor jumps to the right place. Only one chunk is held at a time, so a
// file of any size is scanned in the same memory.
class ByteScan {
 public:
  explicit ByteScan(std::streambuf& bytes, std::size_t chunkSize = 1 << 16);

  // Scans on to offset, or to the end of the bytes when that comes first. An offset
  // before the scan's position changes nothing: the scan never goes back.
  void AdvanceTo(std::uint64_t offset);
  // The offset the scan stands at (the length of the bytes once it reached the end).
  std::uint64_t Position() const { return position_; }
  // The byte at Position(), or -1 at the end of the bytes.
  int Peek();

  // The editor line that holds the byte at Position() (at the end: the line after
  // the last line end).
  std::int64_t Line() const { return 1 + breaks_; }
  // The editor line that holds the byte before Position().
  std::int64_t LineBefore() const { return 1 + breaks_ - (lastWasBreak_ ? 1 : 0); }
  // Zero bytes before Position().
  std::uint64_t ZeroBytes() const { return zeros_; }
  // Editor lines that begin before Position() and whose first byte is a blank.
  std::uint64_t BlankLines() const { return blankLines_; }

 private:
  bool Fill();
  bool FollowedByLineFeed(std::size_t at);

  std::streambuf& bytes_;
  std::vector<char> chunk_;
  std::uint64_t base_ = 0;  // offset of chunk_[0]
  std::size_t size_ = 0;    // bytes held in chunk_
  std::uint64_t position_ = 0;
  std::int64_t breaks_ = 0;  // line ends whose last byte lies before position_
  std::uint64_t zeros_ = 0;
  std::uint64_t blankLines_ = 0;
  bool lineStart_ = true;  // the byte at position_ begins a line
  bool lastWasBreak_ = false;
};

}  // namespace quelb::check
