// The state of the host's numeric unit that the program's arithmetic needs, put in
// place for every job on its own thread, with the job's arithmetic.
#pragma once

#include "numeric/extended.h"

namespace quelb {

// Precision control 64 bits (the whole extended significand), rounding to nearest
// with ties to even, every numeric fault masked (the arithmetic finds its faults by
// explicit checks of operands and results, and a trap would end the process before
// the check can raise the run-time error), fault flags cleared. Hosts start
// processes in other states (64-bit Windows documents 53-bit precision for the x87
// unit), and no result may depend on that. On x86 the SSE unit, which computes the
// double conversions, gets the same rounding and masks, with subnormals kept.
void InstallNumericEnvironment();

// The numeric unit's state and the job's arithmetic on this thread for the time of one
// job; the thread's former arithmetic choice is put back when it goes (the unit's
// state stays: it is the one every job needs).
class NumericJobScope {
 public:
  explicit NumericJobScope(Arithmetic arithmetic);
  ~NumericJobScope();
  NumericJobScope(const NumericJobScope&) = delete;
  NumericJobScope& operator=(const NumericJobScope&) = delete;

 private:
  signed char previous_;
};

}  // namespace quelb
