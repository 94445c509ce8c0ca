// Cut points: endpoints that two or more drawn pieces share.
#pragma once

#include <vector>

#include "svg/plot_drawing.h"

namespace quelb::svg {

struct Point {
  float x = 0;
  float y = 0;
};

// Each shared endpoint once, in ascending (x, y) order. Endpoints compare exactly,
// as the splitting pass stores them; degenerate records are not pieces.
std::vector<Point> SharedEndpoints(const std::vector<DrawnSegment>& segments);

}  // namespace quelb::svg
