// The scaling step's shortcut for numbers whose value M x 10^T is a double exactly
// (whole numbers below 2^53, and fractions such as 1234.25 or -7.5 whose denominator
// is a power of two).
//
// Why the shortcut gives the scaling's bits: the scaling starts from M exactly, takes
// at most three tabled powers of ten (each the nearest extended value, so within a
// factor 1 +- 2^-64 of the true power) and rounds at most three products (each within
// the same factor). The scaled value x is therefore within a factor (1 +- 2^-64)^6,
// closer than 2^-61, of v = M x 10^T. When v is a double, every other double lies at
// least 2^-54 v away from it (that close only just below a power of two), so the
// midpoints around v are at least 2^-55 v away and the one rounding to double gives v
// itself; v is at most 2^64, far below the overflow bound. The shortcut builds v's
// bits from integers: no real arithmetic is left out that could have rounded
// otherwise.
#include <array>
#include <bit>
#include <cstdint>

#include "number_text/text_to_number_steps.h"
#include "numeric/bit_cast.h"

namespace quelb::text_number {
namespace {

// 5^1 .. 5^27 are below 2^64 (5^28 is not, so a 64-bit number is a multiple of no
// higher power of five). For odd 5^k, n x inverse mod 2^64 is n / 5^k when 5^k divides
// n, and exceeds (2^64 - 1) / 5^k when it does not: a divisibility test and the
// quotient in one product.
constexpr int kLargestFivePower = 27;
struct FivePower {
  std::uint64_t inverse;  // 5^-k modulo 2^64
  std::uint64_t limit;    // (2^64 - 1) / 5^k
};
constexpr std::array<FivePower, kLargestFivePower + 1> kFivePowers = [] {
  std::array<FivePower, kLargestFivePower + 1> table{};
  std::uint64_t power = 1;
  for (int k = 0; k <= kLargestFivePower; ++k, power *= 5) {
    // Newton's step doubles the correct low bits of an inverse: 3 (p x p = 1 mod 8
    // for odd p) to 6, 12, 24, 48, 96.
    std::uint64_t inverse = power;
    for (int step = 0; step < 5; ++step) inverse *= 2 - power * inverse;
    table[k] = {inverse, UINT64_MAX / power};
  }
  return table;
}();

// The double n x 2^binaryExponent (n > 0) when n's significant bits fit in 53; the
// callers' values lie between 2^-27 and 2^64, so it is always a normal double.
bool DyadicDouble(std::uint64_t n, int binaryExponent, double& value) {
  const int trailing = std::countr_zero(n);
  n >>= trailing;
  binaryExponent += trailing;
  if (n >= std::uint64_t(1) << 53) return false;
  const int top = std::bit_width(n) - 1;  // n = 2^top + lower bits
  const std::uint64_t field = (n << (52 - top)) & ((std::uint64_t(1) << 52) - 1);
  const auto biased = static_cast<std::uint64_t>(top + binaryExponent + 1023);
  value = BitCast<double>(biased << 52 | field);
  return true;
}

}  // namespace

bool ExactDecimalMagnitude(const DecimalReading& reading, double& magnitude) {
  // M x 10^T = digits x 10^e, the padding's zeros moved into the exponent. The
  // shortcut's range of e (-27 to 19) lies well inside the clamp of T, which
  // therefore never applies here.
  const int e = reading.explicitExponent + reading.mantissaExponent +
                (kMantissaDigits - reading.keptDigits);
  const std::uint64_t digits = reading.digits;
  if (e >= 0) {
    if (e >= static_cast<int>(kTenPowers.size()) || digits > kTenPowers[e].limit) return false;
    return DyadicDouble(digits * kTenPowers[e].value, 0, magnitude);
  }
  // digits / 10^k = (digits / 5^k) x 2^-k, a double only when 5^k divides digits.
  const int k = -e;
  if (k > kLargestFivePower) return false;
  const std::uint64_t quotient = digits * kFivePowers[k].inverse;
  if (quotient > kFivePowers[k].limit) return false;
  return DyadicDouble(quotient, -k, magnitude);
}

}  // namespace quelb::text_number
