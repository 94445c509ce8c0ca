/*
 * Picks the text for a panel in which no segment can be seen. A drawing without segments is
 * explained from the check of its file, one with only degenerate segments from their coordinates.
 * An empty result means that something is drawn.
 */
#include "svg/empty_reason.h"

#include <algorithm>

namespace quelb::svg {
namespace {

// A line feed inside a line as quelb delivers it: the file has LF line ends there,
// which quelb does not take as ends of lines.
bool HasLoneLineFeeds(const check::FileCheck& check) {
  return std::any_of(check.run.lines.begin(), check.run.lines.end(), [](const auto& line) {
    return line.text.find('\n') != std::string::npos;
  });
}

std::vector<std::string> NoCoordinateLine(const check::FileCheck* check) {
  // Asked before the general text, which such a file would otherwise get; a null check goes
  // straight to that text.
  if (check != nullptr && HasLoneLineFeeds(*check)) {
    return {"No coordinate line was read: the lines end",
            "in line feeds alone (LF line ends), and quelb",
            "ends a line only at a carriage return, so it",
            "joins them into lines that it skips.",
            "Save the drawing with CR LF line ends."};
  }
  if (check != nullptr && check->run.lineCount == 0) {
    return {"No coordinate line was read: the file is empty."};
  }
  return {"No coordinate line was read: no line begins",
          "with a blank, as a coordinate line does",
          "(such as \" 0 0 8 8\"); quelb skips the others."};
}

}  // namespace

std::vector<std::string> EmptyReason(const PlotDrawing& drawing, const check::FileCheck* check) {
  // Must come first: on an empty list any_of is false and all_of true, so a drawing in writerForm
  // would be said to hold records of four zeros.
  if (drawing.segments.empty()) return NoCoordinateLine(check);
  const bool anyDrawn = std::any_of(drawing.segments.begin(), drawing.segments.end(),
                                    [](const DrawnSegment& s) { return !s.Degenerate(); });
  if (anyDrawn) return {};
  const bool allZero = std::all_of(drawing.segments.begin(), drawing.segments.end(),
                                   [](const DrawnSegment& s) {
                                     return s.x1 == 0 && s.y1 == 0 && s.x2 == 0 && s.y2 == 0;
                                   });
  // A point such as 3 3 3 3 gets the general text below, as do zeros in a drawing without
  // writerForm.
  if (drawing.writerForm && allZero) {
    return {"Every record holds four zeros (0 0 0 0),",
            "as quelb writes a record that has no",
            "segment of its drawing to carry."};
  }
  return {"Nothing to draw: every segment has",
          "length zero (its two ends at one point)."};
}

}  // namespace quelb::svg
