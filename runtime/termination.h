// How the program starts and ends: start-up, the normal end, the end after a
// run-time error, and the report that a run-time error prints.
#pragma once

#include <string>

#include "runtime/run_time_error.h"

namespace quelb {

// The report bytes of an error, as printed on standard output.
std::string ErrorReport(ErrorWord word, CodeLocation where);

// Runs the program's main sequence inside the run time: start-up (the host's
// set-up, the NO87 line), then the sequence, which must end with EndProgram. A
// run-time error raised anywhere in it is reported and ends the program with
// status 255.
[[noreturn]] void RunProgram(void (*mainSequence)());

// The normal end: every channel closed, nothing printed, exit status 0. A failure
// while closing is reported like any other run-time error.
[[noreturn]] void EndProgram();

}  // namespace quelb
