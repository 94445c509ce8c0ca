// A plot script as quelb-svg draws it: its segments, each with the colour of the
// last "lc" line before it.
#pragma once

#include <string>
#include <vector>

namespace quelb::svg {

// Colours are palette indices 0 to 5 (an "lc" number taken modulo 6).
inline constexpr int kPaletteSize = 6;

struct DrawnSegment {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  int colour = 0;

  // A record of four equal endpoints (the writer pads its 20 records with zeros)
  // has no length to draw.
  bool Degenerate() const { return x1 == x2 && y1 == y2; }
};

struct PlotDrawing {
  std::string title;  // the file name as given on the command line
  std::vector<DrawnSegment> segments;
  bool writerForm = false;  // read by the rules of the form quelb writes
  std::string note;         // a further caption line, such as what the cut makes
  // Shown in the middle of the panel when no segment is drawn, one text a line:
  // why there is none (see empty_reason.h).
  std::vector<std::string> emptyReason;
};

}  // namespace quelb::svg
