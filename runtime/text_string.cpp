/*
 * Joins, cuts, compares and searches texts through views of their bytes. Texts built from those
 * views pass the constructor's length check, and bad counts or positions raise before the bytes
 * are touched.
 */
#include "runtime/text_string.h"

#include <algorithm>

namespace quelb {

TextString::TextString(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() > static_cast<std::size_t>(kMaxLength)) {
    RaiseRunTimeError(Error::IllegalFunctionCall);
  }
}

void AssignText(TextString source, TextString& destination) {
  destination = std::move(source);
}

TextString JoinText(const TextString& left, const TextString& right) {
  const int n = left.length() + right.length();
  // Checked as an int, before anything is allocated: two full texts give 65534.
  if (n > TextString::kMaxLength) RaiseRunTimeError(Error::IllegalFunctionCall);
  std::string joined;
  joined.reserve(static_cast<std::size_t>(n));
  joined.append(left.view());
  joined.append(right.view());
  return TextString(joined);
}

Order CompareText(const TextString& a, const TextString& b) {
  // The view's compare orders chars as unsigned, so byte 200 follows byte 65 even where char is
  // signed.
  const int order = a.view().compare(b.view());
  if (order < 0) return Order::Less;
  return order == 0 ? Order::Equal : Order::Greater;
}

TextString LeftPart(const TextString& s, std::int16_t n) {
  if (n < 0) RaiseRunTimeError(Error::IllegalFunctionCall);
  return TextString(s.view().substr(0, static_cast<std::size_t>(n)));
}

TextString MiddlePart(const TextString& s, std::int16_t start, std::int16_t count) {
  if (count < 0 || start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
  // Keeps substr from throwing out_of_range when start - 1 is beyond the length.
  if (start > s.length()) return TextString();
  return TextString(
      s.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::int16_t FindText(std::int16_t start, const TextString& s, const TextString& p) {
  if (start < 1) RaiseRunTimeError(Error::IllegalFunctionCall);
  if (s.empty()) return 0;
  if (p.empty()) return start <= s.length() ? start : 0;
  if (start > s.length()) return 0;
  const auto found = s.view().find(p.view(), static_cast<std::size_t>(start - 1));
  // The 0-based index becomes a position: "ab" in "abcab" from 2 is found at index 3, giving 4.
  return found == std::string_view::npos ? 0 : static_cast<std::int16_t>(found + 1);
}

}  // namespace quelb
