// The pair filter's grid of cells: the drawing's box cut into kCells by kCells cells,
// and for each entry the rectangle of cells that its box reaches into, one byte a side.
// Only the pair filter (pair_filter*.cpp) uses it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "geometry/segment_table.h"

namespace quelb {

// Columns and rows of equal width over the box of the entries that Cut was given; a
// value beyond the box belongs to the column or row at its edge, so that an entry the
// pass changes or appends later is found wherever its cut point lies.
// Which column a value falls into never decreases as the value grows (+0 and -0 fall
// into one), and likewise for rows; so when two boxes overlap or touch, their
// rectangles of cells overlap: the cell of a point in both boxes lies in both. The
// scans test the rectangles first, 16 or 32 a step, and only entries whose rectangle
// overlaps entry i's are tested on their boxes.
class CellGrid {
 public:
  static constexpr int kCells = 256;

  struct Rect {
    std::uint8_t x0, x1, y0, y1;  // columns x0..x1, rows y0..y1
  };

  // The grid cut afresh over the box of entries 1 to count (of entry 0, all zeros, when
  // there is none).
  void Cut(const SegmentTable& table) {
    float smallestX = table.x1[1], largestX = smallestX;
    float smallestY = table.y1[1], largestY = smallestY;
    for (int k = 1; k <= table.count; ++k) {
      smallestX = std::min({smallestX, table.x1[k], table.x2[k]});
      largestX = std::max({largestX, table.x1[k], table.x2[k]});
      smallestY = std::min({smallestY, table.y1[k], table.y2[k]});
      largestY = std::max({largestY, table.y1[k], table.y2[k]});
    }
    originX_ = smallestX;
    originY_ = smallestY;
    scaleX_ = ScaleOf(smallestX, largestX);
    scaleY_ = ScaleOf(smallestY, largestY);
  }

  Rect RectOf(float x1, float y1, float x2, float y2) const {
    return {CellOf(std::min(x1, x2), originX_, scaleX_),
            CellOf(std::max(x1, x2), originX_, scaleX_),
            CellOf(std::min(y1, y2), originY_, scaleY_),
            CellOf(std::max(y1, y2), originY_, scaleY_)};
  }

 private:
  // In double, where the difference of two singles neither overflows nor loses its sign,
  // and a product with the positive scale keeps the order; the comparisons send a value
  // below the box (or any value, for a box of no width, whose scale is 0) to cell 0,
  // and one beyond it to the last cell.
  static std::uint8_t CellOf(float v, double origin, double scale) {
    const double t = (double(v) - origin) * scale;
    if (!(t >= 1)) return 0;
    return std::uint8_t(t >= kCells - 1 ? kCells - 1 : int(t));
  }

  static double ScaleOf(float smallest, float largest) {
    const double width = double(largest) - double(smallest);
    return width > 0 ? kCells / width : 0.0;
  }

  // All zeros until Cut sets them, as the rest of the filter.
  double originX_ = 0, scaleX_ = 0, originY_ = 0, scaleY_ = 0;
};

}  // namespace quelb
