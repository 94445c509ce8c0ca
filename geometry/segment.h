// One straight segment: its two endpoints, each stored in single precision.
#pragma once

namespace quelb {

struct Segment {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
};

}  // namespace quelb
