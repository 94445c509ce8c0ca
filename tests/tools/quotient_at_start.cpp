// Test tool: starts with the x87 unit in the state 64-bit Windows documents for a new
// process (control word 0x027F: 53-bit precision, rounding to nearest, faults
// masked), then runs inside the run time and prints the significand of 1 / 3 as 16
// hexadecimal digits. Start-up must have put the unit back to the 64-bit significand.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "errors/console.h"
#include "numeric/extended.h"
#include "errors/termination.h"

namespace {
// Read at run time, so that the compiler cannot fold the quotient.
volatile std::int64_t one = 1;
volatile std::int64_t three = 3;

void Body() {
  const std::uint64_t significand = quelb::WithActiveArithmetic([]<typename Real>() {
    return (Real::FromInt64(one) / Real::FromInt64(three)).Bits().significand;
  });
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016" PRIX64, significand);
  quelb::ConsoleWrite(digits);
}
// The body as the job of a run context and channels of the tool's own.
quelb::JobOutcome Job(const quelb::JobSettings& settings) {
  static quelb::RunContext context;
  static quelb::ChannelTable channels;
  return quelb::RunInRunTime(context, channels, settings, Body);
}
}  // namespace

int main() {
#if defined(__x86_64__) || defined(__i386__)
  const std::uint16_t windowsStartState = 0x027F;
  asm volatile("fldcw %0" : : "m"(windowsStartState));
#endif
  quelb::RunProgram(Job);
}
