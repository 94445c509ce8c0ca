// Counted byte strings and the text operations on them.
//
// A TextString holds 0 to 32767 bytes of any value, with no terminator; bytes
// compare as unsigned numbers. Positions are 1-based.
//
// Ownership: a variable is a named TextString; a temporary is the value an operation
// returns. An operation takes its texts by const reference and only reads them; a
// temporary argument dies at the end of the statement that made it, which is when the
// program is done with it. Assigning a temporary moves its bytes, never allocating
// them again.
// Every non-empty text claims its bytes in the string storage (runtime/string_space.h)
// for as long as it lives; the empty text holds nothing and so never fails. There is
// no separate count of live temporaries: the program's statements never hold more
// than three at once, and C++ releases each at the end of its statement.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/extended.h"

namespace quelb {

class TextString {
 public:
  static constexpr int kMaxLength = 32767;

  TextString() = default;
  // A text holding these bytes: more than 32767 raise 5 "Illegal function call", more
  // than the string storage can still hold raise 14 "Out of string space".
  explicit TextString(std::string_view bytes);

  TextString(const TextString& other);
  TextString(TextString&& other) noexcept;
  TextString& operator=(const TextString& other);
  TextString& operator=(TextString&& other) noexcept;
  ~TextString();

  std::int16_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {bytes(), static_cast<std::size_t>(length_)}; }
  // The byte at 1-based position (1 <= position <= length()).
  unsigned char At(int position) const { return static_cast<unsigned char>(bytes()[position - 1]); }

 private:
  // Texts up to this long keep their bytes inside the object (fields, short lines and
  // constants cost no allocation); longer ones on the heap. Either way they claim
  // their bytes in the string storage alike.
  static constexpr int kInlineBytes = 54;

  // Claims storage for, and allocates, exactly length bytes (0 to 32767), contents unset.
  static TextString Allocate(int length);
  // Claims storage for, and allocates, length bytes (1 to 32767) for this empty text.
  void Claim(int length);
  const char* bytes() const { return length_ <= kInlineBytes ? inline_ : heap_.get(); }
  char* data() { return length_ <= kInlineBytes ? inline_ : heap_.get(); }
  // Takes other's bytes (other must hold none of this text's own); other is left empty.
  void TakeBytes(TextString& other) noexcept;
  friend TextString JoinText(const TextString& left, const TextString& right);

  std::unique_ptr<char[]> heap_;
  std::int16_t length_ = 0;
  char inline_[kInlineBytes];
};

// The destination takes over the source's bytes (a temporary is moved, not copied;
// a variable or constant is copied first), then the bytes it held are released.
void AssignText(TextString source, TextString& destination);

// left's bytes followed by right's, built in one piece of the final length; a result
// over 32767 bytes raises 5.
TextString JoinText(const TextString& left, const TextString& right);

// Byte-wise unsigned comparison; on a common prefix the shorter text is less.
Order CompareText(const TextString& a, const TextString& b);

// The first n bytes of s (all of s when n >= its length); n < 0 raises 5.
TextString LeftPart(const TextString& s, std::int16_t n);

// Up to count bytes of s from start, cut at its end; count < 0 or start < 1 raises 5,
// tested before anything else.
TextString MiddlePart(const TextString& s, std::int16_t start, std::int16_t count);

// Position of the first p lying wholly in s at or after start, else 0; start < 1
// raises 5, tested first. An empty p is found at start when start lies inside s.
std::int16_t FindText(std::int16_t start, const TextString& s, const TextString& p);

}  // namespace quelb
