// The program keeps channel numbers and character positions in single-precision
// variables, as its source language does: a 16-bit result is widened with
// IntegerToReal and stored, and every use hands the variable to a service that takes
// a 16-bit integer through RoundToInteger.
#pragma once

#include <cstdint>

#include "runtime/extended.h"

namespace quelb {

inline Extended Real(float variable) {
  return Extended::FromSingle(variable);
}
inline std::int16_t Integer(Extended value) {
  return RoundToInteger(value);
}

}  // namespace quelb
