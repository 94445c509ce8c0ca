// The steps of reading a number text, in the order the data flows through them:
//   text_to_number_scan.cpp    the decimal form's characters -> sign, M, q, X
//   TotalExponent (below)      the exponent T of M x 10^T; the product is taken in
//                              extended precision by ScaleByPowerOfTen (powers_of_ten.h)
//   text_to_number_scale.cpp   the same bits from integers where M x 10^T is a double
//   RoundToDouble (below)      the overflow bound, then the one rounding to double
//   text_to_number_radix.cpp   the &H / &O forms -> a 16- or 32-bit integer
//   text_to_number_marks.cpp   the type mark after either form
//   text_to_number.cpp         ties them together
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "number_text/powers_of_ten.h"
#include "numeric/extended.h"

namespace quelb::text_number {

// No byte: the end of the text (or of its reading window).
inline constexpr int kNoByte = -1;
// A number is read from at most this many characters; the next one counts as the end.
inline constexpr std::size_t kReadingWindow = 255;

// M keeps this many significant digits, padded with zeros to this many.
inline constexpr int kMantissaDigits = 19;

// 10^0 .. 10^19, exact in 64 bits, each with the largest number that it multiplies
// without leaving 64 bits: (2^64 - 1) / 10^e.
struct TenPower {
  std::uint64_t value;
  std::uint64_t limit;
};
inline constexpr std::array<TenPower, kMantissaDigits + 1> kTenPowers = [] {
  std::array<TenPower, kMantissaDigits + 1> table{};
  std::uint64_t power = 1;
  for (int e = 0; e <= kMantissaDigits; ++e, power *= 10) table[e] = {power, UINT64_MAX / power};
  return table;
}();

// Letters are plain ASCII on unsigned bytes; no locale is consulted.
inline int AsciiUpper(int byte) {
  return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}
inline bool IsDecimalDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

// What the decimal form's characters say, before any arithmetic.
struct DecimalReading {
  bool empty = false;          // stopped at the very first character examined
  bool negative = false;       // a "-" sign was read
  bool anyDigit = false;       // at least one digit, zeros included
  bool point = false;          // a point was taken
  bool exponentPart = false;   // an E or D was taken
  bool exponentDigit = false;  // a digit came after it
  int digitsAfterPoint = 0;
  std::uint64_t mantissa = 0;  // M: the first 19 significant digits, padded to 19
  std::uint64_t digits = 0;    // the same digits unpadded: M = digits x 10^(19 - kept)
  int keptDigits = 0;          // kept: 0 to 19
  int mantissaExponent = 0;    // q: the number is M x 10^q, apart from dropped digits
  int explicitExponent = 0;    // X: -32767 to 32767
  int mark = kNoByte;          // the character right after the number
  std::size_t markAt = 0;      // its position in the text
};

// Reads the decimal form that starts at text[start] (leading blanks already skipped).
DecimalReading ScanDecimal(std::string_view text, std::size_t start);

// Stores the kept significant digits (at least one, the first non-zero) as M, padded to
// 19 digits by one product with 10^(19 - kept), which stays below 10^19, and q, from the
// significant digits before the point and the zeros between the point and the first
// significant digit (0 when a significant digit stood before the point).
inline void KeepDigits(DecimalReading& reading, std::uint64_t digits, int kept,
                       int significantBeforePoint, int zerosAfterPoint) {
  reading.digits = digits;
  reading.keptDigits = kept;
  reading.mantissa = digits * kTenPowers[kMantissaDigits - kept].value;
  reading.mantissaExponent = -kMantissaDigits + significantBeforePoint - zerosAfterPoint;
}

// The reading ScanDecimal gives, where the text from start to its end has the plain
// shape of most numbers: a sign or none, digits that start with a non-zero one, a
// point with digits or none (19 digits at most in all) or else a point and digits that
// start with a non-zero one, an exponent part of one to
// four digits or none, and nothing else. False for every other text, whose reading
// is left to ScanDecimal.
bool ScanPlainDecimal(std::string_view text, std::size_t start, DecimalReading& reading);

// Beyond these every non-zero M gives an overflow (10^18 x 10^314 > 2^1024) or a value
// that rounds to zero (10^19 x 10^-346 < 2^-1075), and the octal digits of |T| stay
// within the table (314 = 0472, 346 = 0532).
inline constexpr int kLowestTotalExponent = -346;
inline constexpr int kHighestTotalExponent = 314;

// T := X + q, clamped to -346 .. 314: beyond it every result is an overflow or a zero.
inline int TotalExponent(const DecimalReading& reading) {
  // |X| <= 32767 and |q| <= 19 + 255: the sum cannot wrap in an int.
  return std::clamp(reading.explicitExponent + reading.mantissaExponent, kLowestTotalExponent,
                    kHighestTotalExponent);
}

// The magnitude M x 10^T (M non-zero) when it is a double exactly, which the scaling
// and its rounding then give as well (text_to_number_scale.cpp says why); false for
// every other M x 10^T, which is left to them.
bool ExactDecimalMagnitude(const DecimalReading& reading, double& magnitude);

// The first x that no longer rounds to a finite double: (2 - 2^-53) x 2^1023.
inline constexpr ExtendedBits kOverflowBound = {0xFFFFFFFFFFFFFC00, 0x43FE};

// x rounded to double (ties to even, subnormals allowed), or overflow when x reaches
// the bound above the largest double.
struct DoubleResult {
  bool overflow = false;
  double value = 0;
};
template <typename Real>
DoubleResult RoundToDouble(Real x, bool negative) {
  // The bound is the midpoint between the largest double and 2^1024: from it on the
  // rounding would give an infinity (ties go to the even 2^1024).
  if (CompareReals(x, Real::FromBits(kOverflowBound)) != Order::Less) {
    return {.overflow = true};
  }
  // One rounding, to nearest with ties to even, straight into the subnormals where x
  // is tiny; the sign comes after, so a magnitude that rounds to zero gives -0.
  const double magnitude = x.ToDouble();
  return {.value = negative ? -magnitude : magnitude};
}

// What the radix form's characters say.
struct RadixReading {
  bool empty = false;
  bool negative = false;
  bool anyDigit = false;
  bool tooLarge = false;  // the digits' value no longer fits in 32 bits
  std::uint32_t value = 0;
  int mark = kNoByte;
  std::size_t markAt = 0;  // the position of mark in the text
};

// Reads the radix form whose "&" is text[start].
RadixReading ScanRadix(std::string_view text, std::size_t start);

// The radix number's value: below 65536 as a signed 16-bit number unless keep32 (the
// "&" mark), otherwise as a signed 32-bit one; a "-" gives -v modulo 2^32.
std::int32_t RadixValue(const RadixReading& reading, bool keep32);

// Which marks the number in front of them satisfies.
struct MarkFacts {
  bool empty = false;  // every mark is accepted
  bool decimalForm = false;
  bool fitsInteger16 = false;  // an integer number whose result is in -32768 .. 32767
  bool fitsInteger32 = false;  // an integer number whose value is in -2^31 .. 2^31 - 1
  bool fitsCurrency = false;   // (decimal form) what "@" asks
};

// Examines the mark; a mark that its number does not satisfy raises 13 "Type mismatch".
// True when the byte is a mark and was taken.
bool TakeTypeMark(int mark, const MarkFacts& facts);

// The "@" test of a decimal number without exponent part and with at most four digits
// after the point: value x 10^4 in the signed 64-bit range.
bool FitsCurrency(double value);

// One of the type marks that TakeTypeMark takes.
bool IsTypeMark(int byte);

}  // namespace quelb::text_number
