/*
 * Turns the drawings into one square data window and the ticks along it. DrawnBounds gathers the
 * box, FitFrame widens it to a centred square, and AxisTicks and TickLabel then work on that
 * window's ranges.
 */
#include "svg/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quelb::svg {
namespace {

constexpr double kMargin = 0.06;  // of the span, on each side
constexpr int kTargetTicks = 5;

void Include(Bounds& b, double x, double y) {
  // The first point replaces the initial zeros; otherwise the box would always reach to the
  // origin.
  if (b.empty) {
    b = {x, x, y, y, false};
    return;
  }
  b.xMin = std::min(b.xMin, x);
  b.xMax = std::max(b.xMax, x);
  b.yMin = std::min(b.yMin, y);
  b.yMax = std::max(b.yMax, y);
}

}  // namespace

Bounds DrawnBounds(const std::vector<PlotDrawing>& drawings) {
  Bounds b;
  for (const PlotDrawing& drawing : drawings) {
    for (const DrawnSegment& s : drawing.segments) {
      if (s.Degenerate()) continue;
      Include(b, s.x1, s.y1);
      Include(b, s.x2, s.y2);
    }
  }
  return b;
}

PlotFrame FitFrame(const Bounds& b, double side) {
  double cx = 0;
  double cy = 0;
  double extent = 0;
  if (!b.empty) {
    cx = b.xMin / 2 + b.xMax / 2;
    cy = b.yMin / 2 + b.yMax / 2;
    extent = std::max(b.xMax - b.xMin, b.yMax - b.yMin);
  }
  // A single point at (3, -8) has no extent, so its larger coordinate gives 8 and the span becomes
  // 8.96.
  if (extent == 0) extent = std::max({std::fabs(cx), std::fabs(cy)});
  if (extent == 0) extent = 1;
  const double span = extent * (1 + 2 * kMargin);
  return {cx - span / 2, cy - span / 2, span, side};
}

Ticks AxisTicks(double lo, double hi) {
  Ticks ticks;
  const double raw = (hi - lo) / kTargetTicks;
  // Written as a negation so that NaN is refused too; the result then has no ticks.
  if (!(raw > 0) || !std::isfinite(raw)) return ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double mantissa = raw / power;
  // For 0 to 11.2, raw is 2.24 and power 1, so the step is 2 and the ticks are 0, 2, 4, 6, 8 and
  // 10.
  const double factor = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
  ticks.step = factor * power;
  const double first = std::ceil(lo / ticks.step);
  const double last = std::floor(hi / ticks.step);
  // The count is bounded by the choice of step; the limit only guards the loop.
  for (double k = first; k <= last && ticks.values.size() < 4 * kTargetTicks; ++k) {
    // Multiplying keeps rounding errors from adding up, and the test for 0 turns a negative zero
    // from ceil into a plain one.
    ticks.values.push_back(k == 0 ? 0.0 : k * ticks.step);
  }
  return ticks;
}

std::string TickLabel(double value, const Ticks& ticks) {
  if (value == 0) return "0";
  // Nudged so that a step of exactly a power of ten is not taken one decade lower.
  const int stepDecade = static_cast<int>(std::floor(std::log10(ticks.step) + 1e-9));
  const int valueDecade = static_cast<int>(std::floor(std::log10(std::fabs(value)) + 1e-9));
  char text[64];
  if (valueDecade >= -4 && valueDecade <= 9 && stepDecade >= -6) {
    // A step of 0.2 has decade -1 and gives one decimal; steps of 1 or more give none.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, -stepDecade), value);
  } else {
    // Value 1.2E-7 with step 2E-8 has decades -7 and -8, hence two digits: 1.2e-07.
    const int digits = std::clamp(valueDecade - stepDecade + 1, 1, 17);
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  }
  return text;
}

}  // namespace quelb::svg
