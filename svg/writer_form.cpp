/*
 * Checks lines one by one against a fixed layout and turns its records into segments.
 * TakeWriterLine decides by line number what a line must be and hands records to CutWriterLine,
 * which splits them at the signs and lets IsWriterNumber judge each piece before it is converted.
 */
#include "svg/writer_form.h"

#include <cctype>
#include <string_view>

#include "numeric/real_variables.h"
#include "number_text/text_to_number.h"
#include "svg/colour_line.h"

namespace quelb::svg {
namespace {

bool IsDigit(char c) {
  // isdigit is undefined for negative values, which a plain char can have, hence the cast.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// One number text as the writer makes it, sign position included.
bool IsWriterNumber(std::string_view s) {
  if (s.size() < 2 || (s[0] != ' ' && s[0] != '-')) return false;
  std::size_t i = SkipDigits(s, 1);
  bool digits = i > 1;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fraction = i + 1;
    i = SkipDigits(s, fraction);
    // One digit on either side of the point is enough: " .5" and "-12." pass, " ." does not.
    digits = digits || i > fraction;
  }
  if (!digits) return false;
  if (i == s.size()) return true;
  if (s[i] != 'E' || i + 1 == s.size() || (s[i + 1] != '+' && s[i + 1] != '-')) return false;
  const std::size_t exponent = i + 2;
  const std::size_t end = SkipDigits(s, exponent);
  // The exponent must end the text and have two or three digits: "E+05" passes, "E+5" does not.
  return end == s.size() && end - exponent >= 2 && end - exponent <= 3;
}

float ConvertNumber(std::string_view text) {
  return StoreSingle(TextToNumber(TextString(text)));
}

}  // namespace

std::optional<DrawnSegment> CutWriterLine(const TextString& line, int colour) {
  const std::string_view s = line.view();
  // A number begins at every sign position; a sign after "E" is the exponent's.
  std::size_t starts[5];
  // " 1.5-2 3E-05 4" has its starts at 0, 4, 6 and 12; the minus at 9 follows an E and is passed
  // over.
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool signPosition = s[i] == ' ' || s[i] == '-';
    if (!signPosition || (i > 0 && s[i - 1] == 'E')) continue;
    // A fifth start is refused here, which keeps starts[4] free for the end of the line.
    if (count == 4) return std::nullopt;
    starts[count++] = i;
  }
  if (count != 4 || starts[0] != 0) return std::nullopt;
  starts[4] = s.size();
  float v[4];
  for (int k = 0; k < 4; ++k) {
    const std::string_view number = s.substr(starts[k], starts[k + 1] - starts[k]);
    if (!IsWriterNumber(number)) return std::nullopt;
    v[k] = ConvertNumber(number);
  }
  return DrawnSegment{v[0], v[1], v[2], v[3], colour};
}

// Lines must come in order from 1, as colour carries over from an even line to the record after
// it. After a false result, segments may still hold earlier records.
bool TakeWriterLine(int number, const TextString& line, int& colour,
                    std::vector<DrawnSegment>& segments) {
  if (number == 1) return line.view() == "hd";
  if (number == kWriterLines) return line.view() == "lc2";
  if (number < 1 || number > kWriterLines) return false;
  if (number % 2 == 0) {
    if (!IsColourLine(line)) return false;
    colour = ColourOfLine(line, colour);
    return true;
  }
  const std::optional<DrawnSegment> s = CutWriterLine(line, colour);
  if (s) segments.push_back(*s);
  return s.has_value();
}

}  // namespace quelb::svg
