// The one string storage that holds the bytes of every live text.
//
// Texts keep their bytes in their own allocation; this is the account of how many
// bytes are alive against a fixed capacity, so that a program that would outgrow the
// storage ends with 14 "Out of string space" instead of growing without bound.
#pragma once

#include <cstddef>

namespace quelb {

// Enough for the longest line the 32767-byte limit allows, the line it replaces while
// it is read, the four fields cut from it and the few short temporaries of the
// writer, with room to spare: 4 x 32768 bytes.
inline constexpr std::size_t kStringSpaceCapacity = 4 * 32768;

// Claims bytes for a new text; raises 14 "Out of string space" when they do not fit,
// leaving the account as it was.
void ReserveStringSpace(std::size_t bytes);
// Gives back the bytes of a text that is released.
void ReleaseStringSpace(std::size_t bytes);

std::size_t StringSpaceInUse();
std::size_t StringSpaceCapacity();

// Replaces the capacity (tests use a small one to reach the limit); texts already
// alive stay alive even when they exceed it.
void SetStringSpaceCapacity(std::size_t bytes);

}  // namespace quelb
