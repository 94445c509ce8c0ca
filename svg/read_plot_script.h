// Reading a whole plot script file for drawing.
#pragma once

#include <string>

#include "runtime/run_time_error.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

// A reading failure: the run-time error that quelb would raise on this file, and
// the number of the line being read (0 when opening or closing failed).
struct PlotReadError {
  ErrorWord word;
  std::string file;
  int line;
};

// Reads the file through the run time's file channels with quelb's line rules. A
// file in exactly the form that quelb writes (see writer_form.h) is read by that
// form's rules; any other file as quelb reads its input: coordinate lines become
// segments (quelb's capacity of 3000 included: a 3001st raises 9), every other line
// is skipped. "lc" lines colour the segments after them.
// The file is opened by its own name from inside its directory, so the name rules
// of the channels apply to the file's name only, never to the directories on the
// way. Throws PlotReadError; no channel is left open.
PlotDrawing ReadPlotScript(const std::string& path);

}  // namespace quelb::svg
