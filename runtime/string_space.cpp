/*
 * Counts reserved bytes in one shared total; each release must match an earlier reservation.
 */
#include "runtime/string_space.h"

#include "runtime/run_time_error.h"

namespace quelb {
namespace {
std::size_t capacity = kStringSpaceCapacity;
std::size_t inUse = 0;
}  // namespace

void ReserveStringSpace(std::size_t bytes) {
  // The first test keeps capacity - bytes from wrapping: with 100 of 128 in use, 28 fits.
  if (bytes > capacity || inUse > capacity - bytes) {
    RaiseRunTimeError(Error::OutOfStringSpace);
  }
  inUse += bytes;
}

void ReleaseStringSpace(std::size_t bytes) {
  inUse -= bytes;
}

std::size_t StringSpaceInUse() {
  return inUse;
}

std::size_t StringSpaceCapacity() {
  return capacity;
}

void SetStringSpaceCapacity(std::size_t bytes) {
  capacity = bytes;
}

}  // namespace quelb
