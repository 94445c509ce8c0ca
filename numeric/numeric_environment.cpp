#include "numeric/numeric_environment.h"

#include <cfenv>
#include <cstdint>

namespace quelb {

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
void InstallNumericEnvironment() {
  // x87 control word: bits 0-5 mask all six faults, bits 8-9 = 11 select the 64-bit
  // significand, bits 10-11 = 00 round to nearest.
  const std::uint16_t x87Control = 0x037F;
  // MXCSR: bits 7-12 mask all six faults, bits 13-14 = 00 round to nearest, and
  // flush-to-zero (15) and denormals-are-zero (6) off; the flags (0-5) cleared.
  const std::uint32_t sseControl = 0x1F80;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87Control));
  asm volatile("ldmxcsr %0" : : "m"(sseControl));
}
#else
// Other hosts have no extended unit; the default environment is rounding to
// nearest with every trap off, as the double and single conversions need.
void InstallNumericEnvironment() {
  std::fesetenv(FE_DFL_ENV);
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

NumericJobScope::NumericJobScope(Arithmetic arithmetic)
    : previous_(detail::threadSoftwareArithmetic) {
  InstallNumericEnvironment();
  SelectThreadArithmetic(arithmetic);
}

NumericJobScope::~NumericJobScope() {
  detail::threadSoftwareArithmetic = previous_;
}

}  // namespace quelb
