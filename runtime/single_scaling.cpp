#include <cstdlib>

#include "runtime/powers_of_ten.h"
#include "runtime/single_to_text_steps.h"

namespace quelb::single_text {

// For the octal digits d of |k| from the lowest (g = 0, 1, 2), each non-zero one
// multiplies by the tabled extended value nearest to 10^(-d * 8^g) for k > 0 or
// 10^(d * 8^g) for k < 0. Each product is rounded on its own; the order and the
// tabled roundings are part of the resulting digits.
template <typename Real>
Real ScaleByPowerOfTen(Real magnitude, int k) {
  const bool scaleUp = k < 0;
  int remaining = std::abs(k);
  Real scaled = magnitude;
  for (int g = 0; g < 3 && remaining != 0; ++g, remaining /= 8) {
    const int d = remaining % 8;
    if (d != 0) scaled = scaled * PowersOfTen::Get<Real>(g, d, scaleUp);
  }
  return scaled;
}

// Each backend's instance.
template SoftwareExtended ScaleByPowerOfTen(SoftwareExtended, int);
#if QUELB_HARDWARE_EXTENDED
template HardwareExtended ScaleByPowerOfTen(HardwareExtended, int);
#endif

}  // namespace quelb::single_text
