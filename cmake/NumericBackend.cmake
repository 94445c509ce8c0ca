# The arithmetic of the program is the x87 80-bit extended format. On hosts
# whose compiler maps long double onto that format it runs in hardware.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, \"64-bit significand\");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, \"15-bit exponent\");
int main() { return 0; }
" QUELB_HAVE_X87_LONG_DOUBLE)
if(NOT QUELB_HAVE_X87_LONG_DOUBLE)
  message(FATAL_ERROR
    "quelb needs the x87 80-bit extended format as the compiler's long double "
    "(as on x86-64 with GCC or Clang). This compiler's long double is a different "
    "format, and no software backend is available yet.")
endif()
