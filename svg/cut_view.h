// The cut as quelb makes it, run in the viewer: what a drawing's caption says of it,
// the panel of every piece, and the findings that quelb-check gives on the file.
#pragma once

#include <string>
#include <vector>

#include "check/check_file.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

// The caption line of a drawing read as quelb's input: how many pieces the cut
// makes and how many of them TEMP.TXT holds, or how the cut fails.
std::string CutNote(const check::FileCheck& check);

// Every piece of the cut, coloured as TEMP.TXT colours its records (record k with
// "lc" k mod 6), titled for the panel.
PlotDrawing EveryPiece(const check::FileCheck& check);

}  // namespace quelb::svg
