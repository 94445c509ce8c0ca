#include <cmath>

#include "runtime/extended.h"

namespace quelb {

std::int16_t RoundToInteger(Extended x) {
#if QUELB_HARDWARE_EXTENDED
  if (detail::UseHardware()) {
    // The program never changes the rounding mode from nearest-even, so nearbyint
    // rounds as the format's integer store does, without raising inexact.
    const long double rounded = std::nearbyintl(x.Native());
    if (!(rounded >= -32768.0L && rounded <= 32767.0L)) RaiseRunTimeError(Error::Overflow);
    return static_cast<std::int16_t>(rounded);
  }
#endif
  return soft::RoundToInteger(x.Bits());
}

}  // namespace quelb
