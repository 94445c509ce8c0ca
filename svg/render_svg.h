// The SVG document: one panel per plot script, side by side on one scale.
#pragma once

#include <string>
#include <vector>

#include "svg/plot_drawing.h"

namespace quelb::svg {

// The palette of the six "lc" colours, as SVG colour texts.
const std::string& PaletteColour(int index);

// Renders the drawings left to right in one self-contained SVG document (no
// external references, no scripts). Every panel uses the same data window, so the
// same point sits at the same place in each. Each drawn segment is one <path>
// element (nothing else is a path); the last panel of two marks its cut points with
// <circle> elements (a single drawing marks its own).
std::string RenderSvg(const std::vector<PlotDrawing>& drawings);

}  // namespace quelb::svg
