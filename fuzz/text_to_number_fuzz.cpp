// Fuzz target: any text given to TextToNumber gives a finite value or one of its two
// numbered errors, and the same outcome again for the same text, for the text with
// its letters in upper case, with a blank in front, and with a letter x behind (the
// number ends before it, and x is no type mark), and in the software arithmetic.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "checks.h"
#include "numeric/extended.h"
#include "number_text/text_to_number.h"

namespace {

using quelb::ErrorWord;
using quelb::RunTimeError;

struct Outcome {
  double value = 0;
  ErrorWord error = 0;
  bool operator==(const Outcome& other) const {
    // Compared as bits: -0 and +0 are different outcomes.
    return error == other.error && std::memcmp(&value, &other.value, sizeof value) == 0;
  }
};

Outcome Convert(const quelb::TextString& text) {
  try {
    return {quelb::TextToNumber(text), 0};
  } catch (const RunTimeError& error) {
    return {0, error.word()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quelb::fuzzing::Require;
  // A text holds at most 32767 bytes.
  if (size > quelb::TextString::kMaxLength) return -1;
  const quelb::TextString text(std::string_view(reinterpret_cast<const char*>(data), size));
  const Outcome first = Convert(text);
  if (first.error == 0) {
    Require(std::isfinite(first.value), "the value is finite");
  } else {
    Require(
        quelb::fuzzing::IsOneOf(first.error, {quelb::Error::Overflow, quelb::Error::TypeMismatch}),
        "the only errors are 6 and 13");
  }
  Require(Convert(text) == first, "the same text gives the same outcome");
  if (quelb::HardwareArithmeticAvailable()) {
    quelb::SelectArithmetic(quelb::Arithmetic::Software);
    const Outcome software = Convert(text);
    quelb::SelectArithmetic(quelb::Arithmetic::Hardware);
    Require(software == first, "both arithmetics give the same outcome");
  }

  std::string bytes(text.view());
  std::string upper = bytes;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Require(Convert(quelb::TextString(upper)) == first, "letters match without regard to case");
  if (bytes.size() < quelb::TextString::kMaxLength) {
    Require(Convert(quelb::TextString(" " + bytes)) == first, "a leading blank is skipped");
    Require(Convert(quelb::TextString(bytes + "x")) == first, "text after the number is ignored");
  }
  return 0;
}
