// An independent model of reading a decimal number text, for the differential tests:
// the same steps as the program's conversion, on plain integers (64 x 64-bit products
// rounded by hand to 64 bits, then to double), starting from the parts of a generated
// number rather than from its characters; and a comparison of both with strtod.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace quelb::testing {

// A decimal number as written: sign, digits before and after the point, and the
// explicit exponent (any size; the text carries it in full).
struct DecimalParts {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  bool point = false;
  bool exponentPart = false;
  long exponent = 0;
};

// The text of the parts, as strtod also reads it ("-12.5E-7").
std::string DecimalText(const DecimalParts& parts);

struct ModelledDecimal {
  bool overflow = false;
  std::uint64_t bits = 0;       // the double's bits when not overflow
  bool truncated = false;       // a non-zero digit after the 19th was dropped
  bool inexactScaling = false;  // a rounded power of ten or a rounded product was used
};
ModelledDecimal ModelDecimal(const DecimalParts& parts);

// Random numbers with 1 to 40 digits across the whole exponent range, weighted towards
// the overflow bound, the subnormal range, exponents beyond the caps, and texts of the
// midpoints between neighbouring doubles.
DecimalParts RandomDecimal(std::mt19937_64& random);

struct DifferentialCounts {
  std::uint64_t texts = 0;
  std::uint64_t modelMismatches = 0;    // program differs from the model: a fault
  std::uint64_t strtodDifferences = 0;  // one unit in the last place from strtod
  std::uint64_t byTruncation = 0;       // ... of which the 19-digit truncation explains
  std::uint64_t byScalingOnly = 0;      // ... the extended scaling alone explains
  std::uint64_t unexplained = 0;        // more than one unit, or nothing explains it
};

// Converts count random texts with the program, the model and strtod and counts the
// outcomes; prints the first few faults to stderr.
DifferentialCounts RunDecimalDifferential(std::uint64_t seed, std::uint64_t count);

}  // namespace quelb::testing
