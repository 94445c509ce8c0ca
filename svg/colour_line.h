// "lc" lines: the colour of the coordinate lines that follow.
#pragma once

#include "text/text_string.h"

namespace quelb::svg {

// A line that begins with "lc" (either case).
bool IsColourLine(const TextString& line);

// The palette index (0 to 5) that a colour line sets: its number, rounded to an
// integer, modulo 6 (a line without a number gives 0). quelb skips these lines, so
// a number whose conversion fails (13, 6) never fails the drawing: it keeps current.
int ColourOfLine(const TextString& line, int current);

}  // namespace quelb::svg
