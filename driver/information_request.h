// quelb's answers that are not a run: "--help" or "--version" as the one argument
// prints the usage or the version and ends before anything is opened.
#pragma once

namespace quelb {

// True when the arguments are exactly "--help" or "--version"; the answer has been
// written to standard output then, and the program ends with status 0. Any other
// arguments ask nothing: the program takes none and runs its job.
bool AnswerInformationRequest(int argc, const char* const* argv);

}  // namespace quelb
