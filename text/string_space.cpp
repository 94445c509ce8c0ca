#include "text/string_space.h"

namespace quelb {

std::size_t StringSpaceInUse() {
  return string_space::inUse;
}

std::size_t StringSpaceCapacity() {
  return string_space::capacity;
}

void SetStringSpaceCapacity(std::size_t bytes) {
  string_space::capacity = bytes;
}

}  // namespace quelb
