#include "support/single_text_model.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/extended_model.h"

namespace quelb::testing {
namespace {

using Model = ExtendedModel;

// Exact sum of two positive values whose powers differ by less than 64, rounded once.
Model Add(Model a, Model b) {
  if (a.power < b.power) std::swap(a, b);
  const int shift = a.power - b.power;
  if (shift >= 64) std::abort();
  wide::U128 sum = wide::ShiftLeft({0, a.significand}, shift);
  sum.lo += b.significand;
  sum.hi += sum.lo < b.significand ? 1 : 0;
  return RoundWide(sum, b.power);
}

bool AtLeast(Model a, Model b) {
  return a.power != b.power ? a.power > b.power : a.significand >= b.significand;
}

// Little-endian 32-bit limbs.
using Big = std::vector<std::uint32_t>;

void MultiplySmall(Big& x, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : x) {
    carry += std::uint64_t(limb) * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry) x.push_back(static_cast<std::uint32_t>(carry));
}

void Double(Big& x) {
  MultiplySmall(x, 2);
}

int BitLength(const Big& x) {
  for (int i = static_cast<int>(x.size()) - 1; i >= 0; --i) {
    if (x[i]) return 32 * i + 32 - std::countl_zero(x[i]);
  }
  return 0;
}

bool Bit(const Big& x, int i) {
  return i >= 0 && static_cast<std::size_t>(i / 32) < x.size() && ((x[i / 32] >> (i % 32)) & 1);
}

int Compare(const Big& a, const Big& b) {
  for (std::size_t i = std::max(a.size(), b.size()); i-- > 0;) {
    const std::uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void Subtract(Big& a, const Big& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t d = std::int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = d < 0;
    a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
}

bool IsZero(const Big& x) {
  return std::all_of(x.begin(), x.end(), [](std::uint32_t l) { return l == 0; });
}

Big TenTo(int n) {
  Big x{1};
  for (int i = 0; i < n; ++i) MultiplySmall(x, 10);
  return x;
}

// 10^n rounded to 64 bits: the top 65 bits of the exact integer and a sticky bit.
Model NearestTenTo(int n) {
  const Big x = TenTo(n);
  const int length = BitLength(x);
  wide::U128 top;
  for (int i = length - 1; i >= std::max(0, length - 65); --i) {
    top = wide::ShiftLeft(top, 1);
    top.lo |= Bit(x, i) ? 1 : 0;
  }
  bool sticky = false;
  for (int i = length - 66; i >= 0; --i) sticky |= Bit(x, i);
  return RoundWide(top, std::max(0, length - 65), sticky);
}

// 10^-n rounded to 64 bits: binary long division of 1 by 10^n, 65 bits from the first
// one bit, the remainder as sticky bit.
Model NearestTenToMinus(int n) {
  const Big divisor = TenTo(n);
  Big remainder{1};
  wide::U128 quotient;
  int bits = 0, position = 0;
  while (bits < 65) {
    Double(remainder);
    ++position;
    const bool one = Compare(remainder, divisor) >= 0;
    if (one) Subtract(remainder, divisor);
    if (bits > 0 || one) {
      quotient = wide::ShiftLeft(quotient, 1);
      quotient.lo |= one ? 1 : 0;
      ++bits;
    }
  }
  return RoundWide(quotient, -position, !IsZero(remainder));
}

struct PowerTables {
  Model up[3][8];    // 10^(d * 8^g)
  Model down[3][8];  // 10^-(d * 8^g)
  PowerTables() {
    for (int g = 0, step = 1; g < 3; ++g, step *= 8) {
      for (int d = 1; d < 8; ++d) {
        up[g][d] = NearestTenTo(d * step);
        down[g][d] = NearestTenToMinus(d * step);
      }
    }
  }
};

const PowerTables& Powers() {
  static const PowerTables tables;
  return tables;
}

std::uint64_t Pow10(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

void StripZeros(std::uint64_t& digits, int& exponent) {
  for (; digits % 10 == 0; digits /= 10) ++exponent;
}

std::string Format(std::uint64_t digits, int exponent) {
  char d[24];
  const int n = std::snprintf(d, sizeof d, "%llu", static_cast<unsigned long long>(digits));
  const int before = n + exponent;
  std::string out;
  if (std::abs(exponent) <= 7 && before <= 7) {
    if (before <= 0) {
      out.assign(1, '.');
      out.append(static_cast<std::size_t>(-before), '0');
      out.append(d);
    } else {
      for (int i = 0; i < std::max(n, before); ++i) {
        if (i == before) out += '.';
        out += i < n ? d[i] : '0';
      }
    }
    return out;
  }
  out = d[0];
  if (n > 1) out += std::string(".") + (d + 1);
  char e[16];
  std::snprintf(e, sizeof e, "E%c%02d", exponent + n - 1 < 0 ? '-' : '+',
                std::abs(exponent + n - 1));
  return out + e;
}

}  // namespace

ModelBits ModelPowerOfTen(int g, int d, bool up) {
  const Model m = up ? Powers().up[g][d] : Powers().down[g][d];
  return {m.significand, static_cast<std::uint16_t>(m.power + 63 + 16383)};
}

ModelledText ModelSingleToText(std::uint32_t bits) {
  const std::uint32_t field = (bits >> 23) & 0xFF, fraction = bits & 0x7FFFFF;
  if (field == 0 && fraction == 0) return {" 0", 0, 0, 0};
  // The exact magnitude, widened: normal singles carry the hidden bit.
  const std::uint64_t integer = field ? (fraction | 0x800000u) : fraction;
  const int shift = std::countl_zero(integer);
  Model s{integer << shift, (field ? int(field) - 150 : -149) - shift};

  const std::int64_t e = s.power + 63 + 16383, t = static_cast<std::int64_t>(s.significand >> 56);
  // An arithmetic right shift is the floor of the division by 65536.
  int k = static_cast<int>((19728 * e + 77 * (e >> 8) + 154 * t - 323162868) >> 16);

  const auto& powers = Powers();
  for (int g = 0, rest = std::abs(k); rest; ++g, rest >>= 3) {
    if (rest & 7) s = Multiply(s, k < 0 ? powers.up[g][rest & 7] : powers.down[g][rest & 7]);
  }
  const Model bound{0xFFFFFFFFFFFFFC66u, -64};
  if (AtLeast(s, bound)) {
    s = Multiply(s, powers.down[0][1]);
    ++k;
  }
  const Model sum = Multiply(Add(s, Model{922ull << 54, -118}), powers.up[1][2]);
  ModelledText out;
  out.sixteenDigits = sum.power <= -64 ? 0 : sum.significand >> -sum.power;

  std::uint64_t digits = out.sixteenDigits;
  int exponent = k - 16;
  StripZeros(digits, exponent);
  int n = 0;
  for (std::uint64_t v = digits; v; v /= 10) ++n;
  if (n > 7) {
    const std::uint64_t unit = Pow10(n - 7);
    const bool up = digits / (unit / 10) % 10 >= 5;
    digits = digits / unit + up;
    exponent += n - 7;
    StripZeros(digits, exponent);
  }
  out.digits = digits;
  out.exponent = exponent;
  out.text.assign(1, (bits >> 31) ? '-' : ' ');
  out.text.append(Format(digits, exponent));
  return out;
}

RoundingCheck CheckAgainstCorrectRounding(std::uint32_t bits, std::uint64_t digits, int exponent) {
  const double value = std::abs(static_cast<double>(std::bit_cast<float>(bits)));
  // Both as a seven-digit integer and the exponent of its last digit.
  while (digits < 1000000) {
    digits *= 10;
    --exponent;
  }
  if (digits >= 10000000) {  // 10000000 after a carry
    digits /= 10;
    ++exponent;
  }
  char text[200];
  std::snprintf(text, sizeof text, "%.6e", value);
  const std::uint64_t correct =
      std::strtoull(text, nullptr, 10) * 1000000 + std::strtoull(text + 2, nullptr, 10);
  const int correctExponent = std::atoi(std::strchr(text, 'e') + 1) - 6;
  if (correct == digits && correctExponent == exponent) return RoundingCheck::Same;

  // One unit above: allowed only when the exact value lies within half a unit of the
  // sixteenth digit below (or on) the seven-digit halfway point.
  std::uint64_t lower = correct;
  int lowerExponent = correctExponent;
  std::uint64_t upper = digits;
  if (exponent == correctExponent + 1 && digits == 1000000 && correct == 9999999)
    upper = 10000000;
  else if (exponent != correctExponent)
    return RoundingCheck::Unexplained;
  if (upper != lower + 1) return RoundingCheck::Unexplained;
  // The exact value's first 17 significant digits, truncated, against the halfway
  // point lower.5 at the same scale: 10 digits below the seventh.
  std::snprintf(text, sizeof text, "%.120e", value);
  std::string exact;
  for (const char* p = text; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') exact += *p;
  }
  const int exactExponent = std::atoi(std::strchr(text, 'e') + 1);
  const bool restZero = exact.find_first_not_of('0', 17) == std::string::npos;
  // Both below 10^17, so 64 bits hold them.
  const std::uint64_t exact17 = std::strtoull(exact.substr(0, 17).c_str(), nullptr, 10);
  if (exactExponent - 6 != lowerExponent) return RoundingCheck::Unexplained;
  const std::uint64_t halfway = lower * 10000000000ull + 5000000000ull;
  // Exactly on it, or below it by less than half a unit of the sixteenth digit.
  const bool explained =
      (exact17 == halfway && restZero) || (exact17 < halfway && halfway - exact17 <= 5);
  return explained ? RoundingCheck::HalfwayUp : RoundingCheck::Unexplained;
}

}  // namespace quelb::testing
