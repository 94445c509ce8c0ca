// The one string storage that holds the bytes of every live text.
//
// Texts keep their bytes in their own allocation; this is the account of how many
// bytes are alive against a fixed capacity, so that a program that would outgrow the
// storage ends with 14 "Out of string space" instead of growing without bound.
#pragma once

#include <cstddef>

#include "errors/run_time_error.h"

namespace quelb {

// Four of the longest lines the 32767-byte limit allows. The peak of the program is
// while a line is read: the line it replaces stays alive, and the new one exists
// twice for the moment of each join that adds a piece to it (three lines). Cutting
// the fields needs less (the line and one field); the writer's lines are short.
inline constexpr std::size_t kStringSpaceCapacity = 4 * 32768;

namespace string_space {
// The account itself, here so that every text's claim and release is inlined.
inline std::size_t capacity = kStringSpaceCapacity;
inline std::size_t inUse = 0;
}  // namespace string_space

// Claims bytes for a new text; raises 14 "Out of string space" when they do not fit,
// leaving the account as it was.
inline void ReserveStringSpace(std::size_t bytes) {
  if (bytes > string_space::capacity || string_space::inUse > string_space::capacity - bytes) {
    RaiseRunTimeError(Error::OutOfStringSpace);
  }
  string_space::inUse += bytes;
}
// Gives back the bytes of a text that is released.
inline void ReleaseStringSpace(std::size_t bytes) {
  string_space::inUse -= bytes;
}

std::size_t StringSpaceInUse();
std::size_t StringSpaceCapacity();

// Replaces the capacity (tests use a small one to reach the limit); texts already
// alive stay alive even when they exceed it.
void SetStringSpaceCapacity(std::size_t bytes);

}  // namespace quelb
