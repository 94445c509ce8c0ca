// quelb-svg: draws plot scripts (quelb's input and output) as one SVG picture.
#include <csignal>
#include <iostream>
#include <system_error>

#include "check/check_file.h"
#include "os/standard_streams.h"
#include "errors/message_table.h"
#include "svg/command_line.h"
#include "svg/cut_view.h"
#include "svg/output_file.h"
#include "svg/read_plot_script.h"
#include "svg/render_svg.h"

namespace {

using namespace quelb::svg;

// A file that quelb's reading refuses gets what quelb-check says of it, in its words:
// the warnings before the error too, and the error with its cause. The file is read
// again for that; should the second reading not fail (the file changed meanwhile),
// the error of the first is named alone.
void ReportReadError(const PlotReadError& error) {
  const quelb::check::FileCheck check = quelb::check::CheckFile(error.file);
  if (check.run.error) {
    for (const std::string& finding : check.findingLines) std::cerr << finding << '\n';
    return;
  }
  std::cerr << "quelb-svg: " << error.file;
  if (error.line > 0) std::cerr << ':' << error.line;
  std::cerr << ": " << quelb::ErrorMessageText(error.word) << '\n';
}

int Run(const CommandLine& line) {
  std::vector<PlotDrawing> drawings;
  try {
    // Of two files the first is quelb's input.
    for (const std::string& input : line.inputs) {
      const bool quelbInput = line.inputs.size() == 2 && drawings.empty();
      drawings.push_back(
          ReadPlotScript(input, quelbInput ? ReadRules::QuelbInput : ReadRules::WriterFormToo));
    }
  } catch (const PlotReadError& error) {
    ReportReadError(error);
    return 255;
  }
  // Files read as quelb's input are cut as quelb cuts them, and checked.
  std::vector<quelb::check::FileCheck> checks;
  for (PlotDrawing& drawing : drawings) {
    if (drawing.writerForm) continue;
    checks.push_back(quelb::check::CheckFile(drawing.title));
    for (const std::string& finding : checks.back().findingLines) std::cerr << finding << '\n';
    drawing.note = CutNote(checks.back());
  }
  if (line.all) {
    if (drawings.front().writerForm) {
      std::cerr << "quelb-svg: --all cuts a file that quelb reads as input; " << line.inputs.front()
                << " is in the form quelb writes\n";
      return 2;
    }
    drawings.push_back(EveryPiece(checks.front()));
  }
  const std::string picture = RenderSvg(drawings);
  try {
    if (!line.output || *line.output == "-") {
      WriteStandardOutput(picture);
    } else {
      ReplaceFile(*line.output, picture);
    }
  } catch (const std::system_error& error) {
    std::cerr << "quelb-svg: cannot write " << error.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Messages and help with the same bytes as on other hosts.
  quelb::UseBinaryStandardStreams();
#ifdef SIGPIPE
  // A closed pipe on standard output is reported as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  CommandLine line;
  try {
    line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "quelb-svg: " << error.message << "\nTry 'quelb-svg --help'.\n";
    return 2;
  }
  if (line.help) {
    std::cout << UsageText();
    return 0;
  }
  return Run(line);
}
