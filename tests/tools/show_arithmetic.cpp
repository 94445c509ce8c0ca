// Test tool: runs inside the run time and prints which arithmetic start-up chose,
// "hardware" or "software".
#include "errors/console.h"
#include "numeric/extended.h"
#include "errors/termination.h"

namespace {
void Body() {
  const bool software = quelb::ActiveArithmetic() == quelb::Arithmetic::Software;
  quelb::ConsoleWrite(software ? "software" : "hardware");
}
// The body as the job of a run context and channels of the tool's own.
quelb::JobOutcome Job(const quelb::JobSettings& settings) {
  static quelb::RunContext context;
  static quelb::ChannelTable channels;
  return quelb::RunInRunTime(context, channels, settings, Body);
}
}  // namespace

int main() {
  quelb::RunProgram(Job);
}
