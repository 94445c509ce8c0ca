// Reading back a rendered SVG document in the tests: an XML parser (python3's
// xml.etree, run as a process) checks that it is well-formed and lists what it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelb::svg::testing {

// A path's two endpoints in pixels of the whole canvas (panel offsets applied).
struct PixelSegment {
  double x1, y1, x2, y2;
};

struct SvgSummary {
  bool wellFormed = false;
  std::string parserMessage;  // the parser's complaint when not well-formed
  double width = 0;
  double height = 0;
  std::vector<PixelSegment> paths;  // every path element, each a single line
  std::vector<std::string> pathColours;
  int circles = 0;
  std::vector<std::string> texts;  // the content of every text element
  // Every number in a geometry attribute (x, y, x1, ..., cx, cy, r, d) is finite
  // and inside the canvas, widened by 20 pixels.
  bool geometryInsideCanvas = false;
};

SvgSummary ParseSvg(const std::string& document);

// The absolute path of a program found on PATH.
std::optional<std::string> FindProgram(const std::string& name);

}  // namespace quelb::svg::testing
