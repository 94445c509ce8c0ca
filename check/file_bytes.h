// The bytes of a file as they stand on disk, and the line numbers editors give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelb::check {

// The whole contents of a regular file; nothing for anything else (a pipe or a
// device could not be read a second time) or when it cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path);

// Line numbers as editors and compilers count them: a line ends at a line feed, at a
// carriage return and line feed, or at a carriage return alone. These are not the
// lines quelb reads (it ends a line at a carriage return only); they are what a user
// sees, so that an editor jumps to the right place.
class EditorLines {
 public:
  explicit EditorLines(std::string_view bytes);
  // The number, from 1, of the line that holds the byte at offset (an offset at the
  // end counts as the line after the last break).
  int LineAt(std::uint64_t offset) const;

 private:
  std::vector<std::uint64_t> breaks_;  // offset of the last byte of every line end
};

}  // namespace quelb::check
