#include "number_text/text_to_number.h"

#include <algorithm>
#include <cstdint>

#include "number_text/text_to_number_steps.h"

namespace quelb {
namespace {

using namespace text_number;

bool IsLeadingSpace(char byte) {
  // A carriage return is not passed over here: it makes the text a decimal form.
  return byte == ' ' || byte == '\t' || byte == '\n';
}

bool InRange(double value, double low, double high) {
  return value >= low && value <= high;
}

// The commonest field of a coordinate line: a sign or none, then one to nine digits
// that start with a non-zero one, and nothing after them ("-1024"). The general
// reading makes exactly that integer of it (no point, no exponent, so no scaling; no
// mark to examine; far below any overflow), so it is worked out here in one pass over
// the digits. False for every other text, which the general reading takes.
bool ShortWholeNumber(std::string_view text, std::size_t start, double& value) {
  const std::size_t size = text.size();
  std::size_t pos = start;
  const bool negative = pos < size && text[pos] == '-';
  if (pos < size && (negative || text[pos] == '+')) ++pos;
  if (pos == size || text[pos] < '1' || text[pos] > '9' || size - pos > 9) return false;
  std::uint32_t number = 0;
  for (; pos < size; ++pos) {
    const unsigned digit = static_cast<unsigned char>(text[pos]) - unsigned{'0'};
    if (digit > 9) return false;
    number = number * 10 + digit;
  }
  value = negative ? -static_cast<double>(number) : static_cast<double>(number);
  return true;
}

double DecimalNumber(std::string_view text, std::size_t start) {
  DecimalReading reading;
  if (!ScanPlainDecimal(text, start, reading)) reading = ScanDecimal(text, start);
  DoubleResult result;  // M = 0 gives +0 whatever the sign and the exponent
  double magnitude;
  if (reading.mantissa == 0) {
  } else if (ExactDecimalMagnitude(reading, magnitude)) {
    // What the scaling and its rounding give, without them; the sign comes after.
    result.value = reading.negative ? -magnitude : magnitude;
  } else {
    result = WithActiveArithmetic([&reading]<typename Real>() {
      // M < 10^19 < 2^64 fits the 64-bit significand exactly; at most three roundings
      // follow, one for each non-zero octal digit of |T|.
      return RoundToDouble(
          ScaleByPowerOfTen(Real::FromUint64(reading.mantissa), TotalExponent(reading)),
          reading.negative);
    });
  }
  // Only a number with an exponent part can overflow (255 digits stay below 10^255), and
  // such a number satisfies no mark that needs its value.
  const bool integer = reading.anyDigit && !reading.point && !reading.exponentPart;
  const MarkFacts facts = {
      .empty = reading.empty,
      .decimalForm = true,
      .fitsInteger16 = integer && InRange(result.value, -32768.0, 32767.0),
      .fitsInteger32 = integer && InRange(result.value, -2147483648.0, 2147483647.0),
      // Its product is worked out only when the mark asks for it.
      .fitsCurrency = reading.mark == '@' && !reading.exponentPart &&
                      reading.digitsAfterPoint <= 4 && FitsCurrency(result.value),
  };
  // The mark is examined before the overflow is reported: "1E400%" is a type mismatch.
  TakeTypeMark(reading.mark, facts);
  if (result.overflow) RaiseRunTimeError(Error::Overflow);
  return result.value;
}

double RadixNumber(std::string_view text, std::size_t start) {
  const RadixReading reading = ScanRadix(text, start);
  const bool fits = reading.anyDigit && !reading.tooLarge;
  const std::int32_t result = RadixValue(reading, false);
  const std::uint32_t v = reading.value;
  const MarkFacts facts = {
      .empty = reading.empty,
      .fitsInteger16 = fits && result >= -32768 && result <= 32767,
      .fitsInteger32 = fits && (reading.negative ? v <= 0x80000000u : v < 0x80000000u),
  };
  const bool keep32 = TakeTypeMark(reading.mark, facts) && reading.mark == '&';
  // Digits beyond 32 bits are an overflow, reported after the mark as in the decimal form.
  if (reading.tooLarge) RaiseRunTimeError(Error::Overflow);
  return RadixValue(reading, keep32);
}

}  // namespace

std::size_t NumberTextLength(const TextString& text) {
  const std::string_view bytes = text.view();
  std::size_t start = 0;
  while (start < bytes.size() && IsLeadingSpace(bytes[start])) ++start;
  int mark;
  std::size_t markAt;
  if (start < bytes.size() && bytes[start] == '&') {
    const RadixReading reading = ScanRadix(bytes, start);
    mark = reading.mark;
    markAt = reading.markAt;
  } else {
    const DecimalReading reading = ScanDecimal(bytes, start);
    mark = reading.mark;
    markAt = reading.markAt;
  }
  return std::min(bytes.size(), IsTypeMark(mark) ? markAt + 1 : markAt);
}

NumberTextTraits NumberTraits(const TextString& text) {
  const std::string_view bytes = text.view();
  std::size_t start = 0;
  while (start < bytes.size() && IsLeadingSpace(bytes[start])) ++start;
  NumberTextTraits traits;
  if (start < bytes.size() && bytes[start] == '&') {
    const RadixReading reading = ScanRadix(bytes, start);
    if (!reading.anyDigit || reading.tooLarge || reading.negative) return traits;
    const bool keep32 = reading.mark == '&';
    const std::int32_t value = RadixValue(reading, keep32);
    traits.radixWrapped = value < 0;
    traits.radixBits = !traits.radixWrapped ? 0 : (!keep32 && reading.value < 65536 ? 16 : 32);
    return traits;
  }
  const DecimalReading reading = ScanDecimal(bytes, start);
  traits.exponentWithoutDigits = reading.exponentPart && !reading.exponentDigit;
  return traits;
}

double TextToNumber(const TextString& text) {
  return TextToNumber(text.view());
}

double TextToNumber(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && IsLeadingSpace(bytes[start])) ++start;
  if (double whole; ShortWholeNumber(bytes, start, whole)) return whole;
  if (start < bytes.size() && bytes[start] == '&') return RadixNumber(bytes, start);
  return DecimalNumber(bytes, start);
}

}  // namespace quelb
