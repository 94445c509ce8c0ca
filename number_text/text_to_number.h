// Reading a number text: the value written at the start of a text, in double precision.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_string.h"

namespace quelb {

// Decimal and radix (&H, &O) forms with their type marks. A text holding no number
// gives 0; a number beyond double precision raises 6 "Overflow", a type mark that
// does not fit its number 13 "Type mismatch".
double TextToNumber(const TextString& text);
// The same for bytes that are not held in a text of their own.
double TextToNumber(std::string_view bytes);

// How many bytes at the start of text the conversion reads: leading blanks, the
// number (with the blanks it passes over) and a type mark after it. The bytes after
// them are ignored by TextToNumber. Never raises; for tools that explain a reading.
std::size_t NumberTextLength(const TextString& text);

// What the conversion makes of the number at the start of text that a reader may not
// expect. Never raises; for tools that explain a reading.
struct NumberTextTraits {
  // A &H or &O number whose digits stand for a value that the conversion takes as a
  // negative whole number: below &H10000 (without the & mark) the digits are 16 bits,
  // so &H8000 to &HFFFF give -32768 to -1; from &H80000000 on they are 32 bits.
  bool radixWrapped = false;
  int radixBits = 0;  // 16 or 32, when radixWrapped
  // An exponent letter (E or D) with no digit after it, nor after its sign: the
  // exponent is 0 ("1E" and "1E+" read as 1).
  bool exponentWithoutDigits = false;
};
NumberTextTraits NumberTraits(const TextString& text);

}  // namespace quelb
