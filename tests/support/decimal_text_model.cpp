#include "support/decimal_text_model.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors/run_time_error.h"
#include "text/text_string.h"
#include "number_text/text_to_number.h"
#include "support/extended_model.h"
#include "support/single_text_model.h"

namespace quelb::testing {
namespace {

using Wide = ExtendedModel;

// Rounds m x 2^shiftDown (a right shift by s >= 1 bits) to nearest, ties to even.
std::uint64_t ShiftRoundingToEven(std::uint64_t m, int s) {
  if (s >= 65) return 0;
  if (s == 64) return m > (std::uint64_t(1) << 63) ? 1 : 0;
  const std::uint64_t kept = m >> s;
  const std::uint64_t rest = m & ((std::uint64_t(1) << s) - 1);
  const std::uint64_t half = std::uint64_t(1) << (s - 1);
  return kept + (rest > half || (rest == half && (kept & 1)));
}

// The double nearest to x (finite by the caller's overflow test); subnormals included.
std::uint64_t RoundToDoubleBits(Wide x) {
  const int exponent = x.power + 63;  // x lies in [2^exponent, 2^(exponent + 1))
  if (exponent >= -1022) {
    // 53 bits kept; a carry into bit 53 moves to the next binade, which the bit
    // layout does by itself when the fraction field overflows into the exponent.
    const std::uint64_t significand = ShiftRoundingToEven(x.significand, 11);
    return (std::uint64_t(exponent + 1022) << 52) + significand;
  }
  // Subnormal: multiples of 2^-1074; the shift is at least 12 here.
  return ShiftRoundingToEven(x.significand, -1074 - x.power);
}

Wide PowerOfTen(int k, int digit, bool positive, bool& inexact) {
  const ModelBits bits = ModelPowerOfTen(k, digit, positive);
  // 10^n is exact in 64 bits for n <= 27 (5^27 < 2^64); the table's exact entries are
  // 10^1..10^7, 10^8, 10^16 and 10^24.
  inexact |= !(positive && (k == 0 || (k == 1 && digit <= 3)));
  return {bits.significand, int(bits.signExponent) - 16383 - 63};
}

}  // namespace

std::string DecimalText(const DecimalParts& parts) {
  std::string text = parts.negative ? "-" : "";
  text += parts.integerDigits;
  if (parts.point) text += '.';
  text += parts.fractionDigits;
  if (parts.exponentPart) {
    text += 'E';
    text += std::to_string(parts.exponent);
  }
  return text;
}

ModelledDecimal ModelDecimal(const DecimalParts& parts) {
  ModelledDecimal out;
  const std::string digits = parts.integerDigits + parts.fractionDigits;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return out;  // +0, whatever the sign
  const int before = static_cast<int>(parts.integerDigits.size());
  const int significantBefore = std::max(0, before - static_cast<int>(first));
  const int zerosAfterPoint = std::max(0, static_cast<int>(first) - before);
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < 19; ++i) {
    const std::size_t at = first + i;
    m = m * 10 + (at < digits.size() ? std::uint64_t(digits[at] - '0') : 0);
  }
  out.truncated = digits.find_first_not_of('0', first + 19) != std::string::npos;
  const long x = parts.exponentPart ? std::clamp(parts.exponent, -32767L, 32767L) : 0;
  const int q = -19 + significantBefore - zerosAfterPoint;
  const int t = static_cast<int>(std::clamp(x + q, -346L, 314L));

  const int shift = std::countl_zero(m);
  Wide value{m << shift, -shift};
  for (int k = 0, rest = std::abs(t); rest != 0; ++k, rest >>= 3) {
    if (rest & 7) {
      value =
          Multiply(value, PowerOfTen(k, rest & 7, t >= 0, out.inexactScaling), &out.inexactScaling);
    }
  }
  // (2 - 2^-53) x 2^1023 = 0xFFFFFFFFFFFFFC00 x 2^960.
  out.overflow =
      value.power > 960 || (value.power == 960 && value.significand >= 0xFFFFFFFFFFFFFC00u);
  if (!out.overflow) {
    out.bits = RoundToDoubleBits(value) | (parts.negative ? std::uint64_t(1) << 63 : 0);
  }
  return out;
}

DecimalParts RandomDecimal(std::mt19937_64& random) {
  const auto below = [&](std::uint64_t n) { return static_cast<long>(random() % n); };
  const auto randomDigits = [&](long n) {
    std::string s;
    for (long i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  DecimalParts parts;
  parts.negative = below(2) == 0;
  const long kind = below(20);
  if (kind < 4) {
    // The midpoint between two neighbouring doubles, written with 16 to 40 digits: the
    // ties and near-ties of the rounding to double.
    const std::uint64_t bits = random() & 0x7FEFFFFFFFFFFFFFu;
    const double low = std::bit_cast<double>(bits);
    const long double mid = (static_cast<long double>(low) + std::nextafter(low, INFINITY)) / 2;
    char text[80];
    std::snprintf(text, sizeof text, "%.*Le", static_cast<int>(15 + below(25)), mid);
    const char* e = std::strchr(text, 'e');
    parts.integerDigits.push_back(text[0]);
    parts.point = true;
    parts.fractionDigits.assign(text + 2, static_cast<std::size_t>(e - (text + 2)));
    parts.exponentPart = true;
    parts.exponent = std::strtol(e + 1, nullptr, 10);
    return parts;
  }
  const long count = 1 + below(40);
  const long before = below(count + 1);
  parts.integerDigits = randomDigits(before);
  parts.point = before < count || below(2) == 0;
  parts.fractionDigits = randomDigits(count - before);
  if (parts.integerDigits.empty() && parts.fractionDigits.empty())
    parts.integerDigits.push_back('0');
  parts.exponentPart = true;
  const long magnitude = before;  // the number is about 10^(magnitude + exponent)
  if (kind < 9) {
    parts.exponent = -345 + below(660) - magnitude;  // the whole range, past both ends
  } else if (kind < 13) {
    // Just below and above the overflow bound, 1.797693134862315807...E308.
    parts.integerDigits = std::string(1, '1');
    parts.point = true;
    parts.fractionDigits = randomDigits(1 + below(25)).insert(0, "79769313486231");
    parts.exponent = 308;
  } else if (kind < 17) {
    parts.exponent = -330 + below(24) - magnitude;  // subnormals, down to zero
  } else if (kind < 18) {
    parts.exponent = below(2) ? below(200000) - 100000 : 32760 - below(20);  // caps
  } else {
    parts.exponentPart = below(2) == 0;  // plain numbers, mostly exact in double
    parts.exponent = below(40) - 20;
  }
  return parts;
}

DifferentialCounts RunDecimalDifferential(std::uint64_t seed, std::uint64_t count) {
  std::mt19937_64 random(seed);
  DifferentialCounts counts;
  constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000u;
  for (; counts.texts < count; ++counts.texts) {
    const DecimalParts parts = RandomDecimal(random);
    const std::string text = DecimalText(parts);
    const ModelledDecimal model = ModelDecimal(parts);
    bool overflow = false;
    std::uint64_t bits = 0;
    try {
      bits = std::bit_cast<std::uint64_t>(TextToNumber(TextString(text)));
    } catch (const RunTimeError& error) {
      overflow = error.word() == 6;
      bits = ~std::uint64_t(0);  // any other error never matches
    }
    if (overflow != model.overflow || (!overflow && bits != model.bits)) {
      if (++counts.modelMismatches <= 5) {
        std::fprintf(stderr, "model mismatch: %s gave %016llx, model %016llx%s\n", text.c_str(),
                     static_cast<unsigned long long>(bits),
                     static_cast<unsigned long long>(model.bits),
                     model.overflow ? " (overflow)" : "");
      }
      continue;
    }
    if (parts.integerDigits.find_first_not_of('0') == std::string::npos &&
        parts.fractionDigits.find_first_not_of('0') == std::string::npos) {
      continue;  // all zeros: +0 by the rules, where strtod keeps the sign
    }
    // Magnitudes as ordered integers: neighbouring doubles differ by 1, and an
    // overflow counts as the infinity that strtod gives.
    const std::uint64_t sign = std::uint64_t(1) << 63;
    const std::uint64_t ours = overflow ? kInfinityBits : bits & ~sign;
    const std::uint64_t theirs =
        std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)) & ~sign;
    if (ours == theirs) continue;
    ++counts.strtodDifferences;
    const bool explained = model.truncated || model.inexactScaling;
    if ((ours > theirs ? ours - theirs : theirs - ours) > 1 || !explained) {
      if (++counts.unexplained <= 5) {
        std::fprintf(stderr, "unexplained: %s gave %016llx, strtod %016llx\n", text.c_str(),
                     static_cast<unsigned long long>(ours),
                     static_cast<unsigned long long>(theirs));
      }
    } else if (model.truncated) {
      ++counts.byTruncation;
    } else {
      ++counts.byScalingOnly;
    }
  }
  return counts;
}

}  // namespace quelb::testing
