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
}  // namespace

int main() {
  quelb::RunProgram(Body);
}
