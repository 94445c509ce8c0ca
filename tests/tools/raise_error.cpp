// Test tool: runs inside the run time and raises the run-time error whose word is
// given as the first argument (decimal or 0x hex), at the location given as the
// second and third arguments (hex). With no arguments it ends normally.
#include <cstdlib>
#include <string>

#include "errors/run_time_error.h"
#include "errors/termination.h"

namespace {
int argumentCount;
char** arguments;

void Body() {
  if (argumentCount < 2) return;
  quelb::CodeLocation where{};
  if (argumentCount >= 4) {
    where.segment = static_cast<std::uint16_t>(std::strtoul(arguments[2], nullptr, 16));
    where.offset = static_cast<std::uint16_t>(std::strtoul(arguments[3], nullptr, 16));
  }
  quelb::SetProgramStep(where);
  quelb::RaiseRunTimeError(static_cast<quelb::ErrorWord>(std::strtoul(arguments[1], nullptr, 0)));
}
// The body as the job of a run context and channels of the tool's own.
quelb::JobOutcome Job(const quelb::JobSettings& settings) {
  static quelb::RunContext context;
  static quelb::ChannelTable channels;
  return quelb::RunInRunTime(context, channels, settings, Body);
}
}  // namespace

int main(int argc, char** argv) {
  argumentCount = argc;
  arguments = argv;
  quelb::RunProgram(Job);
}
