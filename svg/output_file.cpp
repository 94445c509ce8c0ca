/*
 * Passes both writes to the functions of Os() and turns a nonzero result into an exception.
 */
#include "svg/output_file.h"

#include <system_error>

#include "os/os_layer.h"

namespace quelb::svg {
namespace {

// generic_category reads error as an errno value; 0 means success.
void ThrowIfFailed(int error, const std::string& what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  ThrowIfFailed(Os().writeOutputFile(path, bytes), path);
}

void WriteStandardOutput(std::string_view bytes) {
  ThrowIfFailed(Os().writeStandardOutput(bytes), "standard output");
}

}  // namespace quelb::svg
