#include "number_text/text_to_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "number_text/text_to_number_steps.h"

namespace quelb {
namespace {

// The outcome of converting one text: the double's bits, or the error raised.
struct Converted {
  std::uint64_t bits = 0;
  ErrorWord error = 0;
  friend bool operator==(const Converted&, const Converted&) = default;
};

Converted Convert(const std::string& text) {
  try {
    return {std::bit_cast<std::uint64_t>(TextToNumber(TextString(text))), 0};
  } catch (const RunTimeError& error) {
    return {0, error.word()};
  }
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (const unsigned char byte : text) {
    if (byte == '\r') {
      shown += "<CR>";
    } else if (shown.size() > 60) {
      shown += "...";
      break;
    } else {
      shown.push_back(static_cast<char>(byte));
    }
  }
  return shown;
}

constexpr ErrorWord kNone = 0;
constexpr ErrorWord k6 = Error::Overflow;
constexpr ErrorWord k13 = Error::TypeMismatch;

struct Row {
  std::string text;
  double value;  // unused when an error is expected
  std::uint64_t bits;
  ErrorWord error;
};

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const Converted got = Convert(row.text);
    if (row.error != kNone) {
      EXPECT_EQ(got.error, row.error) << Printable(row.text);
      continue;
    }
    ASSERT_EQ(std::bit_cast<std::uint64_t>(row.value), row.bits) << "row " << Printable(row.text);
    EXPECT_EQ(got, (Converted{row.bits, kNone})) << Printable(row.text) << " gave " << std::hex
                                                 << got.bits << " error " << std::dec << got.error;
  }
}

// prefix, then count zeros, then suffix.
std::string WithZeros(const char* prefix, std::size_t count, const char* suffix = "") {
  return std::string(prefix).append(count, '0').append(suffix);
}

TEST(TextToNumberTest, EveryShapeOfNumberTextAndItsTypeMark) {
  CheckRows({
      {" 12.5", 12.5, 0x4029000000000000, kNone},
      {" 3", 3, 0x4008000000000000, kNone},
      {" .25", 0.25, 0x3FD0000000000000, kNone},
      {"-7", -7, 0xC01C000000000000, kNone},
      {" 1.5E+07", 15000000, 0x416C9C3800000000, kNone},
      {" 2-3", 2, 0x4000000000000000, kNone},  // a sign after the mantissa ends the number
      {"", 0, 0, kNone},
      {" ", 0, 0, kNone},
      {" \t\n12", 12, 0x4028000000000000, kNone},  // all three leading kinds skipped
      {" 3 4", 34, 0x4041000000000000, kNone},
      {" - 1 . 5", -1.5, 0xBFF8000000000000, kNone},
      {"12abc", 12, 0x4028000000000000, kNone},
      {"1.2.3", 1.2, 0x3FF3333333333333, kNone},
      {"1.2.E5", 1.2, 0x3FF3333333333333, kNone},  // after a digit the second point stays unread
      {"..5", 0, 0, kNone},  // the second point is taken when no digit came yet
      {"--5", 0, 0, kNone},  // one sign only
      {"+-5", 0, 0, kNone},
      {"1E", 1, 0x3FF0000000000000, kNone},
      {"1E+", 1, 0x3FF0000000000000, kNone},
      {"2.5d-3", 0.0025, 0x3F647AE147AE147B, kNone},
      {"0.1", 0.1, 0x3FB999999999999A, kNone},
      // Extended scaling: the nearest double is ...143.
      {"0.07466946", 0.07466945999999999, 0x3FB31D89A8B5C142, kNone},
      // The first 19 digits end exactly half-way between two doubles: ties to even.
      {"9007199254740993.0000000000001", 9007199254740992, 0x4340000000000000, kNone},
      // Only 255 characters are read: 1 and 254 zeros.
      {WithZeros("1", 300), 1e254, 0x74AB4781EAD1989E, kNone},
      {WithZeros("  1", 300), 1e254, 0x74AB4781EAD1989E, kNone},  // skipped blanks don't count
      {"-0", 0, 0, kNone},
      {"0E99999", 0, 0, kNone},
      {"1.7976931348623158E308", 1.7976931348623157e308, 0x7FEFFFFFFFFFFFFF, kNone},
      {"1.7976931348623159E308", 0, 0, k6},  // past the overflow bound
      {"-1.7976931348623159E308", 0, 0, k6},
      {"1E-400", 0, 0, kNone},
      {"1E99999", 0, 0, k6},  // exponent capped at 32767
      {"1E-99999", 0, 0, kNone},
      {"1E32768", 0, 0, k6},
      {"-1E-400", -0.0, 0x8000000000000000, kNone},
      {"4.9E-324", 4.9e-324, 0x0000000000000001, kNone},
      {"\r5", 5, 0x4014000000000000, kNone},  // carriage return ignored inside the number
      {"\r", 0, 0, kNone},
      {"&H1F", 31, 0x403F000000000000, kNone},
      {"&hff", 255, 0x406FE00000000000, kNone},
      {"&HFFFF", -1, 0xBFF0000000000000, kNone},
      {"&H8000", -32768, 0xC0E0000000000000, kNone},
      {"&H7FFF", 32767, 0x40DFFFC000000000, kNone},
      {"&H10000", 65536, 0x40F0000000000000, kNone},
      {"&HFFFFFFFF", -1, 0xBFF0000000000000, kNone},
      {"&H-10", -16, 0xC030000000000000, kNone},
      {"&O17", 15, 0x402E000000000000, kNone},
      {"&17", 15, 0x402E000000000000, kNone},
      {"&18", 1, 0x3FF0000000000000, kNone},
      {"&H", 0, 0, kNone},
      {"&H 1F", 0, 0, kNone},  // nothing is skipped in the radix form
      {"&H-", 0, 0, kNone},
      {" &o-7", -7, 0xC01C000000000000, kNone},
      {WithZeros("&H", 255, "1"), 0, 0, kNone},  // the 1 lies past the window
      // Type marks.
      {"12%", 12, 0x4028000000000000, kNone},
      {"12 %", 12, 0x4028000000000000, kNone},
      {"-32768%", -32768, 0xC0E0000000000000, kNone},
      {"1.5%", 0, 0, k13},
      {"32768%", 0, 0, k13},
      {"1E3&", 0, 0, k13},
      {"1.23456@", 0, 0, k13},  // five digits after the point
      {"&HFFFFFFFF&", 0, 0, k13},
      {"70000&", 70000, 0x40F1170000000000, kNone},
      {"2147483647&", 2147483647, 0x41DFFFFFFFC00000, kNone},
      {"2147483648&", 0, 0, k13},
      {"-2147483648&", -2147483648.0, 0xC1E0000000000000, kNone},
      {"1.5#", 1.5, 0x3FF8000000000000, kNone},
      {"1E400!", 0, 0, k6},  // accepted mark, then the overflow
      {"1.5@", 1.5, 0x3FF8000000000000, kNone},
      {"1.2345@", 1.2345, 0x3FF3C083126E978D, kNone},
      {"1E1@", 0, 0, k13},
      {"922337203685477@", 922337203685477, 0x430A36E2EB1C4328, kNone},
      {"922337203685478@", 0, 0, k13},  // x 10^4 is past 2^63 - 1
      {"-922337203685477.5@", -922337203685477.5, 0xC30A36E2EB1C432C, kNone},
      {"&HFFFF&", 65535, 0x40EFFFE000000000, kNone},  // no 16-bit step
      {"&HFFFF%", -1, 0xBFF0000000000000, kNone},
      {"&H10000%", 0, 0, k13},
      {"&H-80000000&", -2147483648.0, 0xC1E0000000000000, kNone},
      {"&H80000000&", 0, 0, k13},
      {"1E400%", 0, 0, k13},  // the mark is examined before the overflow
      {"1E400", 0, 0, k6},
      {"%", 0, 0, kNone},
      {"@", 0, 0, kNone},
      {"x%", 0, 0, kNone},  // empty number: the x is no mark, the % never looked at
      {"E5%", 0, 0, k13},   // an exponent part without mantissa is no integer
      {".%", 0, 0, k13},
      {"\r%", 0, 0, k13},
      {"\r&H10", 0, 0, k13},                  // the carriage return makes it a decimal form
      {WithZeros("1", 254, "%"), 0, 0, k13},  // mark just past the window
      {WithZeros("1", 255, "%"), 1e254, 0x74AB4781EAD1989E, kNone},
  });
}

TEST(TextToNumberTest, RadixCasesDecidedHere) {
  CheckRows({
      // More than 32 bits of digits: an overflow, after the mark has been examined.
      {"&H123456789", 0, 0, k6},
      {"&O77777777777", 0, 0, k6},
      {"&H123456789!", 0, 0, k6},
      {"&H123456789%", 0, 0, k13},
      {"&H123456789&", 0, 0, k13},
      {"&HFFFFFFFF", -1, 0xBFF0000000000000, kNone},  // 32 bits still fit
      // "@" is refused after a radix number with a sign or a digit ...
      {"&H1@", 0, 0, k13},
      {"&H-@", 0, 0, k13},
      // ... and accepted after an empty one, like every mark.
      {"&H@", 0, 0, kNone},
      {"&H%", 0, 0, kNone},
      {"&H&", 0, 0, kNone},
  });
}

TEST(TextToNumberTest, IgnoredCharactersAndDroppedDigitsChangeNothing) {
  const std::pair<std::string, std::string> same[] = {
      {"1E5 0", "1E50"},
      {"1 . 2 e - 3 4", "1.2e-34"},
      {"\t1\n2\r3", "123"},
      {"0.000123", "1.23e-4"},
      {"1d2", "1E2"},
      // Digits after the 19th are dropped without rounding.
      {"123456789012345678999999", "1234567890123456789E5"},
      {"0.1234567890123456789999", "0.1234567890123456789"},
  };
  for (const auto& [text, plain] : same) {
    EXPECT_EQ(Convert(text), Convert(plain)) << Printable(text);
  }
}

TEST(TextToNumberTest, OverflowBoundOnBothSides) {
  using text_number::RoundToDouble;
  const ExtendedBits bound = text_number::kOverflowBound;
  WithActiveArithmetic([&]<typename Real>() {
    // The bound is the midpoint between the largest double and 2^1024.
    EXPECT_EQ(Real::FromBits(bound).Bits(), (Real::FromDouble(std::numeric_limits<double>::max()) +
                                             Real::FromDouble(std::ldexp(1.0, 970)))
                                                .Bits());
    EXPECT_TRUE(RoundToDouble(Real::FromBits(bound), false).overflow);
    const text_number::DoubleResult below =
        RoundToDouble(Real::FromBits({bound.significand - 1, bound.signExponent}), true);
    EXPECT_FALSE(below.overflow);
    EXPECT_EQ(below.value, -1.7976931348623157e308);
  });
}

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t X87ControlWord() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

TEST(TextToNumberTest, LeavesTheNumericSettingAsItFoundIt) {
  const std::uint16_t before = X87ControlWord();
  for (const char* text : {"0.07466946", "4.9E-324", "1E400", "1E400%", "&H123456789"}) {
    Convert(text);
    EXPECT_EQ(X87ControlWord(), before) << text;
  }
}
#endif

}  // namespace
}  // namespace quelb
