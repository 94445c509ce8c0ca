#include "text/string_space.h"

namespace quelb {

std::size_t StringSpaceInUse() {
  const RunContext* run = CurrentRun();
  return run != nullptr ? run->strings.inUse : 0;
}

std::size_t StringSpaceCapacity() {
  const RunContext* run = CurrentRun();
  return run != nullptr ? run->strings.capacity : kStringSpaceCapacity;
}

void SetStringSpaceCapacity(std::size_t bytes) {
  if (RunContext* run = CurrentRun()) run->strings.capacity = bytes;
}

}  // namespace quelb
