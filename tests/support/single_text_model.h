// An independent model of the single-precision number text, for the differential
// tests: the same steps as the program's conversion, but on plain integers (the
// extended products are 128-bit products rounded by hand, the powers of ten are worked
// out digit by digit from exact big integers), and a check of the result against the
// C library's correctly rounded digits.
#pragma once

#include <cstdint>
#include <string>

namespace quelb::testing {

struct ModelledText {
  std::string text;
  std::uint64_t sixteenDigits = 0;  // the intermediate before trailing zeros go
  std::uint64_t digits = 0;         // D after the rounding to seven digits
  int exponent = 0;                 // X after the rounding to seven digits
};

// The extended value nearest to 10^(d * 8^g) (up) or 10^-(d * 8^g), d from 1 to 7.
struct ModelBits {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
};
ModelBits ModelPowerOfTen(int g, int d, bool up);

// The text of the finite single with these bits.
ModelledText ModelSingleToText(std::uint32_t bits);

enum class RoundingCheck {
  Same,         // the seven digits are the correctly rounded ones
  HalfwayUp,    // one unit above them, at a halfway point that the sixteen-digit
                // intermediate turns into an exact half (which rounds up)
  Unexplained,  // any other difference: a fault
};

// Compares digits * 10^exponent (at most 7 digits) with the correctly rounded
// seven-digit value of the finite, non-zero single with these bits ("%.6e").
RoundingCheck CheckAgainstCorrectRounding(std::uint32_t bits, std::uint64_t digits, int exponent);

}  // namespace quelb::testing
