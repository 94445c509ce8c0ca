/*
 * Places each line read in the editor's numbering, by scanning the file's bytes or, without them,
 * by counting line feeds; both ways carry on from the last call.
 */
#include "check/line_numbers.h"

#include <algorithm>

namespace quelb::check {

LinePlace LineNumbering::Next(const LineRecord& line) {
  LinePlace place;
  if (bytes_ == nullptr) {
    place.first = next_;
    place.last = next_ + std::count(line.text.begin(), line.text.end(), '\n');
    next_ = place.last + 1;
    return place;
  }
  bytes_->AdvanceTo(line.start);
  place.first = bytes_->Line();
  const std::uint64_t zeros = bytes_->ZeroBytes();
  bytes_->AdvanceTo(line.end);
  place.last = line.end > line.start ? bytes_->LineBefore() : place.first;
  place.zeroBytes = bytes_->ZeroBytes() - zeros;
  return place;
}

std::int64_t LineNumbering::AtEnd(std::uint64_t end) {
  if (bytes_ == nullptr) return next_;
  bytes_->AdvanceTo(end);
  return bytes_->Line();
}

}  // namespace quelb::check
