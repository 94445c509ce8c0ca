// The ten significant bytes of an extended value, as the x87 format lays them out.
#pragma once

#include <cstdint>

namespace quelb {

struct ExtendedBits {
  std::uint64_t significand = 0;   // explicit integer bit in bit 63
  std::uint16_t signExponent = 0;  // sign in bit 15, exponent biased by 16383 below
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

}  // namespace quelb
