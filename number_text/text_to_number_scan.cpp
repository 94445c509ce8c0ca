#include <algorithm>
#include <cstdint>

#include "number_text/text_to_number_steps.h"

namespace quelb::text_number {
namespace {

// X := 10 X + digit only while X is at most this; above it X is capped at 32767.
constexpr int kExponentGrowthLimit = 3276;
constexpr int kExponentCap = 32767;

// The decimal form's view of its text: a window of 255 characters in which blanks,
// tabs, line feeds and carriage returns are passed over wherever they stand.
class DecimalCursor {
 public:
  DecimalCursor(std::string_view text, std::size_t start)
      : text_(text), pos_(start), end_(std::min(text.size(), start + kReadingWindow)) {}

  // The next byte that counts, or kNoByte at the end of the window.
  int Peek() {
    while (pos_ < end_ && IsIgnored(Byte(pos_))) ++pos_;
    return pos_ < end_ ? Byte(pos_) : kNoByte;
  }
  void Take() { ++pos_; }
  // The character right after the last one read; it may lie just past the window.
  int MarkByte() {
    Peek();
    return pos_ < text_.size() ? Byte(pos_) : kNoByte;
  }
  // Where MarkByte's character stands (after the blanks passed over).
  std::size_t MarkPosition() const { return pos_; }

 private:
  static bool IsIgnored(int byte) {
    // One comparison for every byte above the blank (digits, points, letters).
    constexpr std::uint64_t kIgnored = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
    return byte <= ' ' && ((kIgnored >> byte) & 1) != 0;
  }
  int Byte(std::size_t at) const { return static_cast<unsigned char>(text_[at]); }

  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

// A number is empty when its first character can neither start nor be skipped in one.
bool StartsNothing(int byte) {
  const int upper = AsciiUpper(byte);
  return !(byte == '+' || byte == '-' || byte == '.' || byte == '\r' || IsDecimalDigit(byte) ||
           upper == 'E' || upper == 'D');
}

// The digits and the point, kept in locals (registers) and stored into reading once.
void ScanMantissa(DecimalCursor& cursor, DecimalReading& reading) {
  bool point = false;
  bool anyDigit = false;
  bool significant = false;  // a non-zero digit has been read
  int kept = 0;
  int significantBeforePoint = 0;
  int zerosAfterPoint = 0;  // between the point and the first non-zero digit
  int digitsAfterPoint = 0;
  std::uint64_t digits = 0;
  for (;;) {
    const int byte = cursor.Peek();
    if (byte == '.') {
      if (point) {
        // A second point ends the mantissa; it is consumed only when no digit came yet.
        if (!anyDigit) cursor.Take();
        break;
      }
      cursor.Take();
      point = true;
      continue;
    }
    if (!IsDecimalDigit(byte)) break;
    cursor.Take();
    anyDigit = true;
    if (point) ++digitsAfterPoint;
    if (!significant && byte == '0') {
      if (point) ++zerosAfterPoint;
      continue;
    }
    significant = true;
    if (!point) ++significantBeforePoint;
    // Digits after the 19th are dropped, not rounded.
    if (kept < kMantissaDigits) {
      digits = digits * 10 + static_cast<unsigned>(byte - '0');
      ++kept;
    }
  }
  reading.point = point;
  reading.anyDigit = anyDigit;
  reading.digitsAfterPoint = digitsAfterPoint;
  // zerosAfterPoint only grows while no non-zero digit has been read, so it is 0
  // whenever one stood before the point.
  if (significant) KeepDigits(reading, digits, kept, significantBeforePoint, zerosAfterPoint);
}

void ScanExponent(DecimalCursor& cursor, DecimalReading& reading) {
  const int letter = AsciiUpper(cursor.Peek());
  if (letter != 'E' && letter != 'D') return;
  cursor.Take();
  reading.exponentPart = true;
  bool negative = false;
  if (const int sign = cursor.Peek(); sign == '+' || sign == '-') {
    cursor.Take();
    negative = sign == '-';
  }
  int magnitude = 0;
  for (int byte = cursor.Peek(); IsDecimalDigit(byte); byte = cursor.Peek()) {
    cursor.Take();
    reading.exponentDigit = true;
    magnitude = magnitude <= kExponentGrowthLimit
                    ? std::min(kExponentCap, magnitude * 10 + (byte - '0'))
                    : kExponentCap;
  }
  reading.explicitExponent = negative ? -magnitude : magnitude;
}

}  // namespace

DecimalReading ScanDecimal(std::string_view text, std::size_t start) {
  DecimalReading reading;
  DecimalCursor cursor(text, start);
  reading.empty = start >= text.size() || StartsNothing(static_cast<unsigned char>(text[start]));
  // Only one sign: "--5" stops after the first.
  if (const int sign = cursor.Peek(); sign == '+' || sign == '-') {
    cursor.Take();
    reading.negative = sign == '-';
  }
  ScanMantissa(cursor, reading);
  ScanExponent(cursor, reading);
  reading.mark = cursor.MarkByte();
  reading.markAt = cursor.MarkPosition();
  return reading;
}

bool ScanPlainDecimal(std::string_view text, std::size_t start, DecimalReading& reading) {
  const std::size_t size = text.size();
  // Such a text has at most 27 characters, so it lies within the reading window.
  if (start >= size) return false;
  const auto byteAt = [&](std::size_t at) {
    return at < size ? static_cast<unsigned char>(text[at]) : kNoByte;
  };
  // Filled in place: a text that turns out not plain is read again by ScanDecimal.
  DecimalReading& plain = reading;
  plain = {};
  std::size_t pos = start;
  if (const int sign = byteAt(pos); sign == '+' || sign == '-') {
    plain.negative = sign == '-';
    ++pos;
  }
  // A first digit of 0 would need the general scan's count of leading zeros, and so
  // would a 0 right after a point that has no digit in front of it (".05").
  const std::size_t first = byteAt(pos) == '.' ? pos + 1 : pos;
  if (const int digit = byteAt(first); digit < '1' || digit > '9') return false;
  std::uint64_t digits = 0;
  int taken = 0;  // the scan stops at the 20th digit, one too many for this shape
  const auto takeDigits = [&] {
    const std::size_t from = pos;
    for (int byte; taken <= kMantissaDigits && IsDecimalDigit(byte = byteAt(pos)); ++pos, ++taken) {
      digits = digits * 10 + static_cast<unsigned>(byte - '0');
    }
    return static_cast<int>(pos - from);
  };
  const int before = takeDigits();
  int after = 0;
  if (byteAt(pos) == '.') {
    ++pos;
    plain.point = true;
    after = takeDigits();
  }
  const int kept = before + after;
  if (kept > kMantissaDigits) return false;
  if (const int letter = AsciiUpper(byteAt(pos)); letter == 'E' || letter == 'D') {
    ++pos;
    plain.exponentPart = true;
    const int sign = byteAt(pos);
    if (sign == '+' || sign == '-') ++pos;
    // Up to four digits stay below the cap of the general scan.
    const std::size_t from = pos;
    int magnitude = 0;
    for (int byte; pos - from < 5 && IsDecimalDigit(byte = byteAt(pos)); ++pos) {
      magnitude = magnitude * 10 + (byte - '0');
    }
    if (pos == from || pos - from > 4) return false;
    plain.exponentDigit = true;
    plain.explicitExponent = sign == '-' ? -magnitude : magnitude;
  }
  // Anything but the end here (a blank, a mark, a second point) is for the general scan.
  if (pos != size) return false;
  plain.anyDigit = true;
  plain.digitsAfterPoint = after;
  KeepDigits(plain, digits, kept, before, 0);
  plain.mark = kNoByte;
  plain.markAt = size;
  return true;
}

}  // namespace quelb::text_number
