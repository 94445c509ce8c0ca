// Reading a whole plot script file for drawing.
#pragma once

#include <string>

#include "errors/run_time_error.h"
#include "svg/plot_drawing.h"

namespace quelb::svg {

// A reading failure: the run-time error that quelb would raise on this file, and
// the number of the line being read (0 when opening or closing failed).
struct PlotReadError {
  ErrorWord word;
  std::string file;
  int line;
};

// Which rules a file is read by. quelb's input is always read as quelb reads it, so
// that its picture shows what quelb sees; an output, or a file drawn alone, that is
// in exactly the form quelb writes (see writer_form.h) is read by that form's rules.
enum class ReadRules { QuelbInput, WriterFormToo };

// Reads the file through the run time's file channels with quelb's line rules, by
// the writer's form where rules allow it and the file is in it, else as quelb
// reads its input: coordinate lines become
// segments (quelb's capacity of 3000 included: a 3001st raises 9), every other line
// is skipped. "lc" lines colour the segments after them.
// The file is opened by its own name from inside its directory, so the name rules
// of the channels apply to the file's name only, never to the directories on the
// way. Throws PlotReadError; no channel is left open.
PlotDrawing ReadPlotScript(const std::string& path, ReadRules rules);

}  // namespace quelb::svg
