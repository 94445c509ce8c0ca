/*
 * Formats numbers as decimal text, with a leading space where a minus would stand.
 */
#include "runtime/number_to_text.h"

#include <cstdio>

namespace quelb {

TextString IntegerToText(std::int16_t value) {
  // The longest result, "-32768", takes seven bytes with its terminator.
  char text[8];
  std::snprintf(text, sizeof text, value < 0 ? "%d" : " %d", value);
  return TextString(text);
}

// Placeholder until the exact conversion lands.
TextString SingleToText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, value < 0 ? "%.7g" : " %.7g", static_cast<double>(value));
  return TextString(text);
}

}  // namespace quelb
