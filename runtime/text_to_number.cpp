#include "runtime/text_to_number.h"

#include <cstdlib>
#include <string>

namespace quelb {

// Placeholder until the exact conversion lands.
double TextToNumber(const TextString& text) {
  const std::string bytes(text.view());
  return std::strtod(bytes.c_str(), nullptr);
}

}  // namespace quelb
