// Counted byte strings and the text operations on them.
//
// A TextString holds 0 to 32767 bytes of any value, with no terminator; bytes
// compare as unsigned numbers. Positions are 1-based. Temporaries are C++ values:
// an operation that takes a text by const reference only reads it, and a result
// handed on by value is moved, never copied again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/extended.h"

namespace quelb {

class TextString {
 public:
  static constexpr int kMaxLength = 32767;

  TextString() = default;
  // A text holding these bytes (at most 32767; longer raises 5 "Illegal function call").
  explicit TextString(std::string_view bytes);

  std::int16_t length() const { return static_cast<std::int16_t>(bytes_.size()); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const { return bytes_; }
  // The byte at 1-based position (1 <= position <= length()).
  unsigned char At(int position) const { return static_cast<unsigned char>(bytes_[position - 1]); }

 private:
  std::string bytes_;
};

// The destination takes over the source's bytes (a temporary is moved, not copied).
void AssignText(TextString source, TextString& destination);

// left's bytes followed by right's; a result over 32767 bytes raises 5.
TextString JoinText(const TextString& left, const TextString& right);

// Byte-wise unsigned comparison; on a common prefix the shorter text is less.
Order CompareText(const TextString& a, const TextString& b);

// The first n bytes of s (all of s when n >= its length); n < 0 raises 5.
TextString LeftPart(const TextString& s, std::int16_t n);

// Up to count bytes of s from start; count < 0 or start < 1 raises 5.
TextString MiddlePart(const TextString& s, std::int16_t start, std::int16_t count);

// Position of the first p in s at or after start, else 0; start < 1 raises 5.
std::int16_t FindText(std::int16_t start, const TextString& s, const TextString& p);

}  // namespace quelb
