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
// Every non-empty text claims its bytes in the string storage (text/string_space.h)
// for as long as it lives; the empty text holds nothing and so never fails. There is
// no separate count of live temporaries: the program's statements never hold more
// than three at once, and C++ releases each at the end of its statement.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "numeric/extended.h"
#include "text/string_space.h"

namespace quelb {

class TextString {
 public:
  static constexpr int kMaxLength = 32767;

  TextString() = default;
  // A text holding these bytes: more than 32767 raise 5 "Illegal function call", more
  // than the string storage can still hold raise 14 "Out of string space".
  explicit TextString(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(kMaxLength)) {
      RaiseRunTimeError(Error::IllegalFunctionCall);
    }
    if (bytes.empty()) return;
    // Claimed as Allocate claims (inline here where the bytes stay inside the text),
    // and filled in place.
    if (bytes.size() <= static_cast<std::size_t>(kInlineBytes)) {
      ReserveStringSpace(bytes.size());
      length_ = static_cast<std::int16_t>(bytes.size());
    } else {
      Claim(static_cast<int>(bytes.size()));
    }
    std::memcpy(data(), bytes.data(), bytes.size());
  }

  TextString(const TextString& other);
  TextString(TextString&& other) noexcept { TakeBytes(other); }
  TextString& operator=(const TextString& other);
  TextString& operator=(TextString&& other) noexcept {
    if (this != &other) {
      ReleaseStringSpace(static_cast<std::size_t>(length_));
      TakeBytes(other);
    }
    return *this;
  }
  ~TextString() { ReleaseStringSpace(static_cast<std::size_t>(length_)); }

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
  // Inline bytes are copied as the whole area, a fixed-size copy without a call; the
  // bytes past the length are never read as part of the text.
  void TakeBytes(TextString& other) noexcept {
    length_ = other.length_;
    other.length_ = 0;
    if (length_ <= kInlineBytes) {
      // The area past the length may never have been written (an empty text writes
      // none of it); GCC, seeing it copied, would warn.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
      std::memcpy(inline_, other.inline_, sizeof inline_);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
      heap_.reset();
    } else {
      heap_ = std::move(other.heap_);
    }
  }
  // left followed by right in one new text of the joined length; more than 32767
  // bytes raise 5.
  static TextString Joined(std::string_view left, std::string_view right);
  friend TextString JoinText(const TextString& left, const TextString& right);
  friend TextString JoinBytes(const TextString& left, std::string_view right);
  friend class TextPart;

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

// JoinText(left, TextString(right)), with right's text claimed (and 5 raised) as
// that temporary is and released again once the joined text is made. Where the
// temporary would keep its bytes inside itself, nothing is allocated either way and
// right's bytes are copied only once, straight into the joined text.
TextString JoinBytes(const TextString& left, std::string_view right);

// Byte-wise unsigned comparison; on a common prefix the shorter text is less.
Order CompareText(const TextString& a, const TextString& b);

// The first n bytes of s (all of s when n >= its length); n < 0 raises 5.
inline TextString LeftPart(const TextString& s, std::int16_t n) {
  if (n < 0) RaiseRunTimeError(Error::IllegalFunctionCall);
  return TextString(s.view().substr(0, static_cast<std::size_t>(n)));
}

// Up to count bytes of s from start, cut at its end; count < 0 or start < 1 raises 5,
// tested before anything else.
inline TextString MiddlePart(const TextString& s, std::int16_t start, std::int16_t count) {
  if (count < 0 || start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
  const int available = s.length() - start + 1;
  if (available <= 0) return TextString();
  return TextString(s.view().substr(static_cast<std::size_t>(start - 1),
                                    static_cast<std::size_t>(count < available ? count : available)));
}

// What MiddlePart(s, start, count) would give, for a reader that only looks at it: the
// same checks and 5 first, then the same claim in the string storage (14 when it does
// not fit), given back when the part dies. A part short enough to stay inside a text
// is not copied but read where it stands in s, which must outlive it; a longer one is
// made as that text, allocation and all.
class TextPart {
 public:
  TextPart(const TextString& s, std::int16_t start, std::int16_t count)
      : bytes_(PartOf(s, start, count)),
        owned_(Long(bytes_) ? TextString(bytes_) : TextString()),
        claim_(Long(bytes_) ? 0 : bytes_.size()) {
    if (Long(bytes_)) bytes_ = owned_.view();
  }
  TextPart(const TextPart&) = delete;
  TextPart& operator=(const TextPart&) = delete;

  std::string_view view() const { return bytes_; }

 private:
  // MiddlePart's bytes, where they stand in s, with its checks.
  static std::string_view PartOf(const TextString& s, std::int16_t start, std::int16_t count) {
    if (count < 0 || start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
    const int available = s.length() - start + 1;
    if (available <= 0) return {};
    return s.view().substr(static_cast<std::size_t>(start - 1),
                           static_cast<std::size_t>(count < available ? count : available));
  }
  // A part too long for a text's own bytes is copied, as MiddlePart would copy it.
  static bool Long(std::string_view bytes) {
    return bytes.size() > static_cast<std::size_t>(TextString::kInlineBytes);
  }

  std::string_view bytes_;
  TextString owned_;
  StringClaim claim_;  // a part held where it stands claims its bytes all the same
};

// Position of the first p lying wholly in s at or after start, else 0; start < 1
// raises 5, tested first. An empty p is found at start when start lies inside s.
std::int16_t FindText(std::int16_t start, const TextString& s, const TextString& p);

// FindText(start, s, p) for a p of the one byte given, which the caller claims (or
// not) as it would claim p's text: the same result and the same 5.
std::int16_t FindByte(std::int16_t start, const TextString& s, char byte);

}  // namespace quelb
