#include "check/standard_output.h"

#include <cerrno>
#include <cstdio>

namespace quelb::check {
namespace {

// The C library sets errno on the failed write; a failure without one is an
// input or output error.
[[noreturn]] void OutputFailed() {
  throw OutputFailure(errno != 0 ? errno : EIO, std::generic_category(), "standard output");
}

}  // namespace

void WriteOutput(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) OutputFailed();
}

void FlushOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) OutputFailed();
}

}  // namespace quelb::check
