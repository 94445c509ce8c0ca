#include "runtime/text_to_number_steps.h"

namespace quelb::text_number {

DoubleResult RoundToDouble(Extended x, bool negative) {
  // The bound is the midpoint between the largest double and 2^1024: from it on the
  // rounding would give an infinity (ties go to the even 2^1024).
  if (CompareReals(x, Extended::FromBits(kOverflowBound)) != Order::Less) {
    return {.overflow = true};
  }
  // One rounding, to nearest with ties to even, straight into the subnormals where x
  // is tiny; the sign comes after, so a magnitude that rounds to zero gives -0.
  const double magnitude = x.ToDouble();
  return {.value = negative ? -magnitude : magnitude};
}

}  // namespace quelb::text_number
