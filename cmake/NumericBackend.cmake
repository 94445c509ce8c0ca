# The arithmetic of the program is the x87 80-bit extended format. On hosts whose
# compiler maps long double onto that format it runs in hardware (or in software when
# NO87 is set); elsewhere it always runs in the software implementation.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, \"64-bit significand\");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, \"15-bit exponent\");
int main() { return 0; }
" QUELB_HAVE_X87_LONG_DOUBLE)
if(QUELB_HAVE_X87_LONG_DOUBLE)
  message(STATUS "Extended arithmetic: hardware (software when NO87 is set)")
else()
  message(STATUS "Extended arithmetic: software (this compiler's long double is not the x87 format)")
endif()
