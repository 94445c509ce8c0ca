// 128-bit helpers for the software extended format: a 64 x 64 -> 128-bit product and
// a 128 / 64-bit quotient. The compiler's unsigned __int128 is used where it exists;
// the portable versions use only 64-bit integers and are always compiled, so that a
// host with __int128 can check them against it.
#pragma once

#include <cstdint>
#include <type_traits>

namespace quelb::wide {

// A 128-bit unsigned value as two halves.
struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  friend bool operator==(const U128&, const U128&) = default;
};

struct QuotientRemainder {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

namespace portable {

// Schoolbook product of 32-bit halves; the middle sums cannot overflow 64 bits
// because each partial product is below 2^64 - 2^33 + 1.
constexpr U128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
  const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const std::uint64_t lolo = aLo * bLo;
  const std::uint64_t hilo = aHi * bLo;
  const std::uint64_t lohi = aLo * bHi;
  const std::uint64_t hihi = aHi * bHi;
  const std::uint64_t middle = (lolo >> 32) + (hilo & 0xFFFFFFFFu) + (lohi & 0xFFFFFFFFu);
  return {hihi + (hilo >> 32) + (lohi >> 32) + (middle >> 32),
          (middle << 32) | (lolo & 0xFFFFFFFFu)};
}

// Restoring division one bit at a time; needs n.hi < d so that the quotient fits.
constexpr QuotientRemainder Divide(U128 n, std::uint64_t d) {
  std::uint64_t remainder = n.hi;
  std::uint64_t low = n.lo;
  std::uint64_t quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | (low >> 63);
    low <<= 1;
    quotient <<= 1;
    if (carry || remainder >= d) {
      remainder -= d;
      quotient |= 1;
    }
  }
  return {quotient, remainder};
}

}  // namespace portable

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeU128;

constexpr U128 Multiply(std::uint64_t a, std::uint64_t b) {
  const NativeU128 product = static_cast<NativeU128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// Needs n.hi < d, as the portable version does: on x86-64 the quotient is then one
// 128 / 64-bit divide instruction, where the compiler's 128-bit division would call a
// library routine for the general case.
constexpr QuotientRemainder Divide(U128 n, std::uint64_t d) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (!std::is_constant_evaluated()) {
    std::uint64_t quotient, remainder;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(n.lo), "d"(n.hi), "rm"(d));
    return {quotient, remainder};
  }
#endif
  const NativeU128 numerator = (static_cast<NativeU128>(n.hi) << 64) | n.lo;
  return {static_cast<std::uint64_t>(numerator / d), static_cast<std::uint64_t>(numerator % d)};
}
#else
using portable::Divide;
using portable::Multiply;
#endif

// Shifts right by n (any count), folding every bit shifted out into bit 0 so that
// "something non-zero was lost" survives for rounding.
constexpr U128 ShiftRightSticky(U128 x, int n) {
  if (n <= 0) return x;
  if (n < 64) {
    const bool lost = (x.lo << (64 - n)) != 0;
    return {x.hi >> n, (x.hi << (64 - n)) | (x.lo >> n) | (lost ? 1u : 0u)};
  }
  if (n == 64) return {0, x.hi | (x.lo != 0 ? 1u : 0u)};
  if (n < 128) {
    const bool lost = (x.hi << (128 - n)) != 0 || x.lo != 0;
    return {0, (x.hi >> (n - 64)) | (lost ? 1u : 0u)};
  }
  return {0, (x.hi | x.lo) != 0 ? 1u : 0u};
}

// Shifts left by n, 0 <= n < 128; the caller knows nothing significant leaves the top.
constexpr U128 ShiftLeft(U128 x, int n) {
  if (n == 0) return x;
  if (n < 64) return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
  return {x.lo << (n - 64), 0};
}

}  // namespace quelb::wide
