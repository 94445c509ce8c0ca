// How the program starts and ends: start-up, the normal end, the end after a
// run-time error, and the report that a run-time error prints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"

namespace quelb {

// The report bytes of an error in a fixed buffer: making and printing it allocates
// nothing, so a report of 7 "Out of memory" is printed when no memory is left.
class ReportBytes {
 public:
  ReportBytes(ErrorWord word, CodeLocation where);
  std::string_view view() const { return {bytes_, size_}; }

 private:
  void Append(std::string_view piece);
  void AppendHex4(std::uint16_t value);

  // CR LF, the longest message, the location part and CR LF fit with room to spare.
  char bytes_[128];
  std::size_t size_ = 0;
};

// The report bytes of an error, as printed on standard output.
std::string ErrorReport(ErrorWord word, CodeLocation where);

// Runs the program's main sequence inside the run time: start-up (the host's
// set-up, the NO87 line), then the sequence, which must end with EndProgram. A
// run-time error raised anywhere in it, and an allocation that finds no memory left
// (as 7 "Out of memory" at the step under way), is reported and ends the program
// with status 255.
[[noreturn]] void RunProgram(void (*mainSequence)());

// The normal end: every channel closed, nothing printed, exit status 0. A failure
// while closing is reported like any other run-time error.
[[noreturn]] void EndProgram();

}  // namespace quelb
