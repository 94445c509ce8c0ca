// The data window shared by the panels and its axis ticks. Everything is computed
// in double precision: the drawing's values are single-precision, so differences
// and sums of them (up to 2 x 3.4E38) and scales for subnormal extents (1.4E-45)
// stay far inside double's range.
#pragma once

#include <string>
#include <vector>

#include "svg/plot_drawing.h"

namespace quelb::svg {

struct Bounds {
  double xMin = 0;
  double xMax = 0;
  double yMin = 0;
  double yMax = 0;
  bool empty = true;
};

// The box around every segment that is drawn (degenerate records are not drawn).
Bounds DrawnBounds(const std::vector<PlotDrawing>& drawings);

// A square data window mapped onto a square plot area of side pixels, the same
// scale on both axes (so angles look as they are), with the bounds centred and a
// margin around them. A zero extent takes the other one; a single point or an
// empty drawing gets a window of its own size around it (at least 1 wide at 0).
struct PlotFrame {
  double xMin = 0;
  double yMin = 0;
  double span = 1;  // data units across the window, both axes
  double side = 1;  // pixels across the plot area
  double PixelX(double x) const { return (x - xMin) / span * side; }
  // y grows upward: data yMin is at the bottom of the area.
  double PixelY(double y) const { return side - (y - yMin) / span * side; }
};

PlotFrame FitFrame(const Bounds& bounds, double side);

// Tick positions across [lo, hi]: multiples of 1, 2 or 5 times a power of ten,
// about five of them.
struct Ticks {
  double step = 1;
  std::vector<double> values;
};
Ticks AxisTicks(double lo, double hi);

// A tick value's label with as many significant digits as the step needs to tell
// neighbouring ticks apart (0 is always "0").
std::string TickLabel(double value, const Ticks& ticks);

}  // namespace quelb::svg
