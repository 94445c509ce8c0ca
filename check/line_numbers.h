// Where the lines quelb reads stand among the lines an editor shows.
#pragma once

#include <cstdint>
#include <optional>

#include "check/file_bytes.h"
#include "check/quelb_run.h"

namespace quelb::check {

// One line quelb read, placed in the editor's numbering, and what its bytes on disk
// held besides its text.
struct LinePlace {
  std::int64_t first = 0;  // the editor lines it spans
  std::int64_t last = 0;
  std::optional<std::uint64_t> zeroBytes;  // dropped from it; unknown without the bytes
};

// Numbers the lines quelb reads one after another, in the order of the file: from the
// file's bytes when they could be read again, else counted from the lines as read
// (each line feed in a line begins an editor line).
class LineNumbering {
 public:
  explicit LineNumbering(ByteScan* bytes) : bytes_(bytes) {}
  LinePlace Next(const LineRecord& line);
  // The editor line at offset end, where the reading stopped after the last line.
  std::int64_t AtEnd(std::uint64_t end);

 private:
  ByteScan* bytes_;
  std::int64_t next_ = 1;  // without the bytes: the first line of the next line read
};

}  // namespace quelb::check
