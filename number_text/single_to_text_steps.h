// The stages of SingleToText, one file each, in the order a value flows through them:
// single_exponent_estimate.cpp guesses the decimal exponent k, ScaleByPowerOfTen
// (powers_of_ten.h, shared with TextToNumber) scales by 10^-k, single_digits.cpp
// corrects the guess and takes sixteen digits, single_rounding.cpp keeps seven,
// single_format.cpp writes the text.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/extended.h"
#include "number_text/powers_of_ten.h"

namespace quelb::single_text {

// A positive magnitude as digits * 10^exponent; digits has no trailing zeros.
struct DecimalDigits {
  std::uint64_t digits = 0;
  int exponent = 0;  // decimal exponent of the last digit
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// First estimate k of the decimal exponent (magnitude close to 0.d... * 10^k), from
// the biased exponent and the top eight significand bits of the widened magnitude.
int EstimateDecimalExponent(ExtendedBits magnitude);

// The sixteen-digit intermediate of magnitude = scaled * 10^k, after the one
// correction of k, with trailing zeros dropped.
template <typename Real>
DecimalDigits SixteenDigits(Real scaled, int k);

// At most seven digits, a half at the eighth rounding up; trailing zeros dropped.
DecimalDigits RoundToSevenDigits(DecimalDigits value);

// The text of the magnitude without its sign position: plain or exponent notation.
std::string FormatDigits(DecimalDigits value);

// Number of decimal digits of a positive value.
int DigitCount(std::uint64_t value);

// Ten to the power n, for n from 0 to 19.
std::uint64_t PowerOfTenInteger(int n);

// value with its trailing decimal zeros removed, exponent raised by one for each.
DecimalDigits DropTrailingZeros(DecimalDigits value);

}  // namespace quelb::single_text
