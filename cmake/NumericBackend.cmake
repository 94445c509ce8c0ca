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
# Builds as on a host without the format (the software arithmetic only), to try that
# configuration without a cross build.
option(QUELB_SOFTWARE_ONLY "Leave the hardware extended format unused" OFF)
if(QUELB_SOFTWARE_ONLY)
  add_compile_definitions(QUELB_SOFTWARE_ONLY)
  set(QUELB_HAVE_X87_LONG_DOUBLE OFF)
endif()
if(QUELB_HAVE_X87_LONG_DOUBLE)
  message(STATUS "Extended arithmetic: hardware (software when NO87 is set)")
else()
  message(STATUS "Extended arithmetic: software only")
endif()
