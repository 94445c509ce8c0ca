// quelb-check's output: text on standard output, whose every failed write is
// reported instead of lost.
#pragma once

#include <string_view>
#include <system_error>

namespace quelb::check {

// A write to standard output failed; what() is "standard output: " and the reason.
class OutputFailure : public std::system_error {
 public:
  using std::system_error::system_error;
};

// Writes text to standard output, through its buffer; throws OutputFailure when a
// write fails (a full disk, a closed output, a pipe whose reader has gone).
void WriteOutput(std::string_view text);

// Writes out what the buffer still holds; throws as WriteOutput does.
void FlushOutput();

}  // namespace quelb::check
