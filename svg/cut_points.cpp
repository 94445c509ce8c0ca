#include "svg/cut_points.h"

#include <map>
#include <utility>

namespace quelb::svg {

std::vector<Point> SharedEndpoints(const std::vector<DrawnSegment>& segments) {
  // Ordered as numbers, so +0 and -0 are the same point.
  std::map<std::pair<float, float>, int> uses;
  for (const DrawnSegment& s : segments) {
    if (s.Degenerate()) continue;
    ++uses[{s.x1, s.y1}];
    ++uses[{s.x2, s.y2}];
  }
  std::vector<Point> shared;
  for (const auto& [point, count] : uses) {
    if (count >= 2) shared.push_back({point.first, point.second});
  }
  return shared;
}

}  // namespace quelb::svg
