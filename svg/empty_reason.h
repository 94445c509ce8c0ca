// Why a panel shows no segment, said in the picture: a drawing whose segments are
// all lost must not look like a picture that failed to draw.
#pragma once

#include <string>
#include <vector>

#include "check/check_file.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

// The lines shown in the middle of an empty panel: nothing when the drawing has a
// segment of some length. check is quelb's reading of the file when it was read as
// quelb's input (nullptr for a file in the form quelb writes).
std::vector<std::string> EmptyReason(const PlotDrawing& drawing, const check::FileCheck* check);

}  // namespace quelb::svg
