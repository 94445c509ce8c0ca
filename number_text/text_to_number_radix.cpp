#include <algorithm>

#include "number_text/text_to_number_steps.h"

namespace quelb::text_number {
namespace {

// The digit's value in radix 16 (0-9, A-F in either case), or 16 for any other byte.
unsigned HexDigitValue(int byte) {
  if (IsDecimalDigit(byte)) return static_cast<unsigned>(byte - '0');
  const int upper = AsciiUpper(byte);
  if (upper >= 'A' && upper <= 'F') return static_cast<unsigned>(upper - 'A' + 10);
  return 16;
}

}  // namespace

RadixReading ScanRadix(std::string_view text, std::size_t start) {
  const auto byteAt = [&](std::size_t at) -> int {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : kNoByte;
  };
  RadixReading reading;
  std::size_t pos = start + 1;  // past the "&"
  unsigned radix = 8;
  // "&H" and "&O" take their letter; after any other byte the radix is 8 and that byte
  // is read again as the first of the number ("&17" is octal).
  if (const int letter = AsciiUpper(byteAt(pos)); letter == 'H' || letter == 'O') {
    radix = letter == 'H' ? 16 : 8;
    ++pos;
  }
  // Nothing is skipped in this form, and its window starts right after the prefix.
  const std::size_t end = std::min(text.size(), pos + kReadingWindow);
  const auto next = [&]() { return pos < end ? byteAt(pos) : kNoByte; };
  const auto isDigit = [&](int byte) { return HexDigitValue(byte) < radix; };

  const int first = next();
  reading.empty = !(first == '+' || first == '-' || isDigit(first));
  if (first == '+' || first == '-') {
    reading.negative = first == '-';
    ++pos;
  }
  std::uint64_t value = 0;
  for (int byte = next(); isDigit(byte); byte = next()) {
    ++pos;
    reading.anyDigit = true;
    // Once past 32 bits the value is only known to be too large; the rest is read.
    if (!reading.tooLarge) {
      value = value * radix + HexDigitValue(byte);
      reading.tooLarge = value > UINT32_MAX;
    }
  }
  reading.value = static_cast<std::uint32_t>(value);
  reading.mark = byteAt(pos);
  reading.markAt = pos;
  return reading;
}

std::int32_t RadixValue(const RadixReading& reading, bool keep32) {
  const std::uint32_t v = reading.value;
  // Two's complement readings of the bits: -v modulo 2^32, or v as 16 or 32 bits.
  if (reading.negative) return static_cast<std::int32_t>(0u - v);
  if (!keep32 && v < 65536) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  return static_cast<std::int32_t>(v);
}

}  // namespace quelb::text_number
