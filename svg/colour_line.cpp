/*
 * Recognises colour lines and turns the number after their two letters into a palette index.
 */
#include "svg/colour_line.h"

#include <cctype>
#include <cmath>

#include "number_text/text_to_number.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

bool IsColourLine(const TextString& line) {
  return line.length() >= 2 && std::tolower(line.At(1)) == 'l' && std::tolower(line.At(2)) == 'c';
}

int ColourOfLine(const TextString& line, int current) {
  double value = 0;
  try {
    value = TextToNumber(MiddlePart(line, 3, TextString::kMaxLength));
  } catch (const RunTimeError&) {
    return current;
  }
  double index = std::fmod(std::nearbyint(value), kPaletteSize);
  // fmod keeps the sign of the value: -7 leaves -1, which becomes 5.
  if (index < 0) index += kPaletteSize;
  return static_cast<int>(index);
}

}  // namespace quelb::svg
