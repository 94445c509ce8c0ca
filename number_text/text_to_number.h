// Reading a number text: the value written at the start of a text, in double precision.
#pragma once

#include <cstddef>

#include "text/text_string.h"

namespace quelb {

// Decimal and radix (&H, &O) forms with their type marks. A text holding no number
// gives 0; a number beyond double precision raises 6 "Overflow", a type mark that
// does not fit its number 13 "Type mismatch".
double TextToNumber(const TextString& text);

// How many bytes at the start of text the conversion reads: leading blanks, the
// number (with the blanks it passes over) and a type mark after it. The bytes after
// them are ignored by TextToNumber. Never raises; for tools that explain a reading.
std::size_t NumberTextLength(const TextString& text);

}  // namespace quelb
