// The state of the host's numeric unit that the program's arithmetic needs, put in
// place at start-up on every host.
#pragma once

namespace quelb {

// Precision control 64 bits (the whole extended significand), rounding to nearest
// with ties to even, every numeric fault masked (the arithmetic finds its faults by
// explicit checks of operands and results, and a trap would end the process before
// the check can raise the run-time error), fault flags cleared. Hosts start
// processes in other states (64-bit Windows documents 53-bit precision for the x87
// unit), and no result may depend on that. On x86 the SSE unit, which computes the
// double conversions, gets the same rounding and masks, with subnormals kept.
void InstallNumericEnvironment();

}  // namespace quelb
