// The plot script as quelb writes it. Its coordinate lines join four number texts
// that each begin with their sign position (a blank, or "-" for a negative value),
// so a negative number follows the one before it with no blank, and a line whose
// first number is negative begins with "-". quelb's own reader cannot read such
// lines (it skips a line that begins with "-" and refuses one with fewer than three
// blanks after its first byte), so a file in exactly the writer's form is read by
// the writer's rules instead.
#pragma once

#include <optional>
#include <vector>

#include "text/text_string.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

// The writer's file: 42 lines, "hd", 20 records of an "lc" line and a coordinate
// line, then "lc2".
inline constexpr int kWriterLines = 42;

// The segment of a coordinate line in the writer's form: exactly four number texts,
// each a sign position, then digits with at most one point (or a point and digits),
// then optionally "E", a sign and two or three digits. Each text is converted with
// TextToNumber and stored in single precision (a value beyond it raises 6).
// Nothing when the line is not in that form.
std::optional<DrawnSegment> CutWriterLine(const TextString& line, int colour);

// Takes line number (1-based) of a file into the drawing as that line of the
// writer's form: a coordinate line adds its segment in the current colour, a colour
// line sets the colour. False when the line cannot be that line of the form.
bool TakeWriterLine(int number, const TextString& line, int& colour,
                    std::vector<DrawnSegment>& segments);

}  // namespace quelb::svg
