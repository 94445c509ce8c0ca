// The program keeps channel numbers and character positions in single-precision
// variables, like every other number it holds: a 16-bit result is widened with
// IntegerToReal and stored, and every use hands the variable to a service that takes
// a 16-bit integer through RoundToInteger. Each conversion here picks the arithmetic
// for itself; code that computes with the variables does so in its own Real.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace quelb {

// A 16-bit result stored in a variable.
inline float Variable(std::int16_t value) {
  return WithActiveArithmetic(
      [value]<typename Real>() { return IntegerToReal<Real>(value).ToSingle(); });
}

// The variable handed to a service that takes a 16-bit integer.
inline std::int16_t Integer(float variable) {
  return WithActiveArithmetic(
      [variable]<typename Real>() { return RoundToInteger(Real::FromSingle(variable)); });
}

// A double result stored in a single-precision variable (beyond its range: error 6).
inline float StoreSingle(double value) {
  return WithActiveArithmetic(
      [value]<typename Real>() { return Real::FromDouble(value).ToSingle(); });
}

}  // namespace quelb
