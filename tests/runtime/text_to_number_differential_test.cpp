// Random decimal texts through the program, the integer model of the same steps, and
// the C library's correctly rounded strtod (the suite runs once per arithmetic backend).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "numeric/extended.h"
#include "number_text/text_to_number.h"
#include "number_text/text_to_number_steps.h"
#include "support/decimal_text_model.h"

namespace quelb {
namespace {

using testing::DecimalParts;
using testing::DecimalText;
using testing::ModelDecimal;
using testing::ModelledDecimal;

TEST(TextToNumberDifferentialTest, AgreesWithTheModelAndStaysWithinOneUnitOfStrtod) {
  const char* const name = ActiveArithmetic() == Arithmetic::Hardware ? "hardware" : "software";
  const auto counts = testing::RunDecimalDifferential(20261220, 200000);
  std::printf(
      "%s: %llu texts: %llu model mismatches; %llu differ from strtod by one unit "
      "(%llu truncation, %llu scaling), %llu unexplained\n",
      name, static_cast<unsigned long long>(counts.texts),
      static_cast<unsigned long long>(counts.modelMismatches),
      static_cast<unsigned long long>(counts.strtodDifferences),
      static_cast<unsigned long long>(counts.byTruncation),
      static_cast<unsigned long long>(counts.byScalingOnly),
      static_cast<unsigned long long>(counts.unexplained));
  EXPECT_EQ(counts.modelMismatches, 0u) << name;
  EXPECT_EQ(counts.unexplained, 0u) << name;
  // The truncation and the scaling do show: a model that never differs tests nothing.
  EXPECT_GT(counts.byTruncation, 0u) << name;
  EXPECT_GT(counts.byScalingOnly, 0u) << name;
}


// The decimal digits of text times factor, in place.
void MultiplyDigits(std::string& text, int factor) {
  int carry = 0;
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit) {
    const int product = (*digit - '0') * factor + carry;
    *digit = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  if (carry != 0) text.insert(text.begin(), static_cast<char>('0' + carry));
}

// n x 2^b written in decimal: n x 5^-b with the point -b places from the right when
// b < 0.
DecimalParts DyadicParts(std::uint64_t n, int b, bool negative) {
  std::string text = std::to_string(n);
  for (int i = 0; i < (b < 0 ? -b : b); ++i) MultiplyDigits(text, b < 0 ? 5 : 2);
  const std::size_t places = b < 0 ? static_cast<std::size_t>(-b) : 0;
  if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
  DecimalParts parts;
  parts.negative = negative;
  parts.integerDigits = text.substr(0, text.size() - places);
  parts.fractionDigits = text.substr(text.size() - places);
  parts.point = places > 0;
  return parts;
}

// The same number written another way: the point moved by shift places against an
// exponent part, and zeros put in front and behind, which change no value.
DecimalParts Rewritten(DecimalParts parts, int shift, int leadingZeros, int trailingZeros) {
  std::string all = std::string(static_cast<std::size_t>(leadingZeros), '0') +
                    parts.integerDigits + parts.fractionDigits +
                    std::string(static_cast<std::size_t>(trailingZeros), '0');
  long point = leadingZeros + static_cast<long>(parts.integerDigits.size()) - shift;
  if (point < 0) {
    all.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (point > static_cast<long>(all.size())) all.append(point - all.size(), '0');
  parts.integerDigits = all.substr(0, static_cast<std::size_t>(point));
  parts.fractionDigits = all.substr(static_cast<std::size_t>(point));
  parts.point = true;
  parts.exponentPart = true;
  parts.exponent = shift;
  return parts;
}

// Where M x 10^T is a double exactly the conversion builds it from integers; the bits
// must be those of the scaling (the model) and, being exact, strtod's. The texts are
// the exact values around every limit of that shortcut: 53 significant bits and one
// more, 2^-27 and 2^-28, products just within and beyond 64 bits, 19 digits and 20.
TEST(TextToNumberDifferentialTest, ValuesThatAreDoublesExactlyGiveTheScaledBits) {
  std::mt19937_64 random(20261221);
  const auto below = [&](std::uint64_t n) { return static_cast<int>(random() % n); };
  std::vector<DecimalParts> cases;
  for (int texts = 0; texts < 60000; ++texts) {
    const int width = 1 + below(54);  // 54 bits: one more than a double holds
    std::uint64_t n = (std::uint64_t(1) << (width - 1)) | ((random() >> 1) >> (64 - width));
    if (below(4) == 0) n |= 1;  // odd: no binary zeros to take off
    const int b = below(2) == 0 ? -below(29) : below(66 - width);
    DecimalParts parts = DyadicParts(n, b, below(2) == 0);
    if (below(2) == 0) parts = Rewritten(parts, below(41) - 20, below(4), below(4));
    cases.push_back(parts);
  }
  for (const auto& [n, b] : std::vector<std::pair<std::uint64_t, int>>{
           {(std::uint64_t(1) << 53) - 1, 0},   // 9007199254740991: 53 bits
           {(std::uint64_t(1) << 53) + 1, 0},   // 54 bits
           {(std::uint64_t(1) << 52) + 1, 1},   // 54 bits, one binary zero
           {1, 63},                             // 9223372036854775808: 19 digits
           {1, 64},                             // 20 digits: one truncated
           {0xFFFFFFFFFFFFF, 12},               // 18446744073709547520: 20 digits
           {1, -27},                            // 5^27 in the digits
           {1, -28},                            // 5^28: beyond 64 bits
           {3, -27},
           {(std::uint64_t(1) << 53) - 1, -27},  // 35 digits, 19 of them kept
       }) {
    cases.push_back(DyadicParts(n, b, false));
  }
  // 10^19 and 10^20: digits x 10^e at and beyond 2^64.
  cases.push_back(Rewritten(DyadicParts(1, 0, false), 19, 0, 0));
  cases.push_back(Rewritten(DyadicParts(1, 0, false), 20, 0, 0));
  cases.push_back(Rewritten(DyadicParts(18446744073709551, 0, false), 3, 0, 0));
  cases.push_back(Rewritten(DyadicParts(18446744073709552, 0, false), 3, 0, 0));

  int mismatches = 0;
  for (const DecimalParts& parts : cases) {
    const std::string text = DecimalText(parts);
    const ModelledDecimal model = ModelDecimal(parts);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(TextToNumber(TextString(text)));
    const std::uint64_t strtodBits = std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr));
    // strtod agrees where the value is exact: no digit was dropped and no rounded
    // power or product decided it.
    const bool exact = !model.truncated && !model.inexactScaling;
    if (bits != model.bits || (exact && bits != strtodBits)) {
      if (++mismatches <= 5) ADD_FAILURE() << text << " gave " << std::hex << bits;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Whole numbers of one to nine digits, the commonest coordinates, are read on a
// shortcut of their own: they, and the shapes just beside it (ten digits, zeros in
// front, a "+" sign, blanks in front), must give the model's bits.
TEST(TextToNumberDifferentialTest, ShortWholeNumbersGiveTheModelsBits) {
  std::mt19937_64 random(20261223);
  int mismatches = 0;
  for (int texts = 0; texts < 40000; ++texts) {
    const int width = 1 + static_cast<int>(random() % 11);
    std::string digits;
    for (int i = 0; i < width; ++i) digits += static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0 && digits[0] == '0') digits[0] = '7';
    DecimalParts parts;
    parts.negative = random() % 2 == 0;
    parts.integerDigits = digits;
    std::string text = random() % 3 == 0 ? "  " : "";
    if (!parts.negative && random() % 3 == 0) text += '+';
    text += DecimalText(parts);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(TextToNumber(TextString(text)));
    if (bits != ModelDecimal(parts).bits && ++mismatches <= 5) {
      ADD_FAILURE() << text << " gave " << std::hex << bits;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The plain shape's own scan must give exactly the general scan's reading wherever it
// takes a text, and leave alone the texts that come close to the shape: zeros in
// front, 19 digits and 20, exponents of four digits and five, blanks, marks, a
// second point or sign.
TEST(TextToNumberDifferentialTest, PlainNumbersAreReadAsTheGeneralScanReadsThem) {
  using text_number::DecimalReading;
  std::mt19937_64 random(20261222);
  const auto below = [&](std::uint64_t n) { return static_cast<int>(random() % n); };
  const auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  const std::string strays = " \t\r\n.+-%!#&@xEeDd0";
  int taken = 0, left = 0;
  for (int texts = 0; texts < 100000; ++texts) {
    std::string text = below(3) == 0 ? std::string(1, "+-"[below(2)]) : "";
    text += digits(below(12));
    if (below(2) == 0) text.append(".").append(digits(below(12)));
    if (below(3) == 0) {
      text += "EeDd"[below(4)];
      if (below(2) == 0) text += "+-"[below(2)];
      text += digits(below(7));
    }
    if (below(4) == 0) {
      const auto at = static_cast<std::size_t>(below(text.size() + 1));
      text.insert(at, 1, strays[static_cast<std::size_t>(below(strays.size()))]);
    }
    const std::size_t start = below(4) == 0 ? static_cast<std::size_t>(below(text.size() + 1)) : 0;
    DecimalReading plain;
    if (!text_number::ScanPlainDecimal(text, start, plain)) {
      ++left;
      continue;
    }
    ++taken;
    const DecimalReading general = text_number::ScanDecimal(text, start);
    const auto fields = [](const DecimalReading& r) {
      return std::tuple(r.empty, r.negative, r.anyDigit, r.point, r.exponentPart,
                        r.digitsAfterPoint, r.mantissa, r.digits, r.keptDigits,
                        r.mantissaExponent, r.explicitExponent, r.mark, r.markAt);
    };
    ASSERT_EQ(fields(plain), fields(general)) << ::testing::PrintToString(text) << " from " << start;
  }
  // Both kinds of text are common here: a scan that takes nothing, or everything, is caught.
  EXPECT_GT(taken, 20000);
  EXPECT_GT(left, 20000);
}

}  // namespace
}  // namespace quelb
