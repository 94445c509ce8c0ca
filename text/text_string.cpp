#include "text/text_string.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "text/string_space.h"

namespace quelb {

void TextString::Claim(int length) {
  // Claim first: a refused claim leaves nothing behind, and neither does a claim
  // for which no memory is left (7).
  ReserveStringSpace(static_cast<std::size_t>(length));
  if (length > kInlineBytes) {
    heap_.reset(new (std::nothrow) char[static_cast<std::size_t>(length)]);
    if (!heap_) {
      ReleaseStringSpace(static_cast<std::size_t>(length));
      RaiseRunTimeError(Error::OutOfMemory);
    }
  }
  length_ = static_cast<std::int16_t>(length);
}

TextString TextString::Allocate(int length) {
  TextString text;
  if (length != 0) text.Claim(length);
  return text;
}

TextString::TextString(const TextString& other) : TextString(other.view()) {}

TextString& TextString::operator=(const TextString& other) {
  if (this != &other) *this = TextString(other);
  return *this;
}

void AssignText(TextString source, TextString& destination) {
  destination = std::move(source);
}

TextString TextString::Joined(std::string_view left, std::string_view right) {
  const std::size_t n = left.size() + right.size();
  if (n > static_cast<std::size_t>(kMaxLength)) RaiseRunTimeError(Error::IllegalFunctionCall);
  TextString joined = Allocate(static_cast<int>(n));
  if (!left.empty()) std::memcpy(joined.data(), left.data(), left.size());
  if (!right.empty()) std::memcpy(joined.data() + left.size(), right.data(), right.size());
  return joined;
}

TextString JoinText(const TextString& left, const TextString& right) {
  return TextString::Joined(left.view(), right.view());
}

TextString JoinBytes(const TextString& left, std::string_view right) {
  if (right.size() > static_cast<std::size_t>(TextString::kInlineBytes)) {
    return JoinText(left, TextString(right));
  }
  // Only the claim of the temporary text (an empty one claims nothing); it could not
  // raise 5 at this length.
  const StringClaim temporary(right.size());
  return TextString::Joined(left.view(), right);
}

Order CompareText(const TextString& a, const TextString& b) {
  const std::size_t common = static_cast<std::size_t>(std::min(a.length(), b.length()));
  // Bytes compare as unsigned numbers, so a byte 200 is above every byte below it (as
  // memcmp compares them); a few are compared here, without the call.
  constexpr std::size_t kFewBytes = 8;
  int order = 0;
  if (common <= kFewBytes) {
    for (std::size_t i = 0; i < common && order == 0; ++i) {
      order = a.At(static_cast<int>(i) + 1) - b.At(static_cast<int>(i) + 1);
    }
  } else {
    order = std::memcmp(a.view().data(), b.view().data(), common);
  }
  if (order != 0) return order < 0 ? Order::Less : Order::Greater;
  if (a.length() == b.length()) return Order::Equal;
  return a.length() < b.length() ? Order::Less : Order::Greater;
}

std::int16_t FindText(std::int16_t start, const TextString& s, const TextString& p) {
  if (start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
  if (s.empty()) return 0;
  if (p.empty()) return start <= s.length() ? start : 0;
  const int lastCandidate = s.length() - p.length() + 1;
  const char first = p.view()[0];
  const char* const base = s.view().data();
  for (int q = start; q <= lastCandidate; ++q) {
    // Look for the first byte of p; compare the rest only where it occurs.
    const void* hit =
        std::memchr(base + q - 1, first, static_cast<std::size_t>(lastCandidate - q + 1));
    if (hit == nullptr) return 0;
    q = static_cast<int>(static_cast<const char*>(hit) - base) + 1;
    // A single byte is found where it occurs.
    if (p.length() == 1 ||
        std::memcmp(base + q, p.view().data() + 1, static_cast<std::size_t>(p.length() - 1)) == 0) {
      return static_cast<std::int16_t>(q);
    }
  }
  return 0;
}

std::int16_t FindByte(std::int16_t start, const TextString& s, char byte) {
  if (start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
  const std::string_view bytes = s.view();
  // The blanks of a coordinate line lie a few bytes apart: a plain look from byte to
  // byte finds them sooner than a call would.
  for (std::size_t at = static_cast<std::size_t>(start) - 1; at < bytes.size(); ++at) {
    if (bytes[at] == byte) return static_cast<std::int16_t>(at + 1);
  }
  return 0;
}

}  // namespace quelb
