/*
 * Reads and sets the limit of the current run's string account; with no run in force, setting it
 * is silently ignored.
 */
#include "text/string_space.h"

#include <algorithm>

namespace quelb {

std::size_t StringSpaceInUse() {
  const RunContext* run = CurrentRun();
  return run != nullptr ? run->strings.inUse : 0;
}

std::size_t StringSpaceCapacity() {
  const RunContext* run = CurrentRun();
  return run != nullptr ? run->strings.Capacity() : kStringSpaceCapacity;
}

void SetStringSpaceCapacity(std::size_t bytes) {
  RunContext* run = CurrentRun();
  if (run == nullptr) return;
  // Kept as a shortfall from the standard capacity; without the min, a larger request would wrap
  // the unsigned subtraction instead of giving 0.
  run->strings.belowStandard = kStringSpaceCapacity - std::min(bytes, kStringSpaceCapacity);
}

}  // namespace quelb
