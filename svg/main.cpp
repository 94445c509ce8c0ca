// quelb-svg: draws plot scripts (quelb's input and output) as one SVG picture.
#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <system_error>

#include "check/check_file.h"
#include "os/standard_streams.h"
#include "errors/message_table.h"
#include "svg/command_line.h"
#include "svg/cut_view.h"
#include "svg/output_file.h"
#include "svg/read_plot_script.h"
#include "svg/render_svg.h"
#include "svg/single_reading.h"

namespace {

using namespace quelb::svg;
using quelb::check::FileCheck;

// The run time's error 7 is this program's own memory running out, never something
// that quelb would make of the file: it ends the run as every other failed
// allocation does.
void FailIfOutOfMemory(quelb::ErrorWord word) {
  if (word == quelb::Error::OutOfMemory) throw std::bad_alloc();
}
void FailIfOutOfMemory(const FileCheck& check) {
  if (check.run.error) FailIfOutOfMemory(check.run.error->word());
}

// A file that quelb's reading refuses gets what quelb-check says of it, in its words:
// the warnings before the error too, and the error with its cause. Should the
// check not fail where the drawing's reading did (its rules differ), the error of
// the reading is named alone.
void ReportReadError(const PlotReadError& error, const FileCheck& check) {
  if (check.run.error) {
    for (const std::string& finding : check.findingLines) std::cerr << finding << '\n';
    return;
  }
  std::cerr << "quelb-svg: " << error.file;
  if (error.line > 0) std::cerr << ':' << error.line;
  std::cerr << ": " << quelb::ErrorMessageText(error.word) << '\n';
}

// One input as drawn, and for a file read as quelb's input its check and cut.
struct Input {
  PlotDrawing drawing;
  std::optional<FileCheck> check;
};

// The file is opened and read once; its drawing, check and cut all come from that
// reading. Nothing when quelb's reading refuses it (reported here).
std::optional<Input> ReadInput(const std::string& path, ReadRules rules) {
  const SingleReading reading;
  Input input;
  try {
    input.drawing = ReadPlotScript(path, rules);
  } catch (const PlotReadError& error) {
    FailIfOutOfMemory(error.word);
    const FileCheck check = quelb::check::CheckFile(path, reading.Bytes());
    FailIfOutOfMemory(check);
    ReportReadError(error, check);
    return std::nullopt;
  }
  if (!input.drawing.writerForm) {
    input.check = quelb::check::CheckFile(path, reading.Bytes());
    FailIfOutOfMemory(*input.check);
  }
  return input;
}

int Run(const CommandLine& line) {
  std::vector<Input> inputs;
  for (const std::string& path : line.inputs) {
    // Of two files the first is quelb's input.
    const bool quelbInput = line.inputs.size() == 2 && inputs.empty();
    std::optional<Input> input =
        ReadInput(path, quelbInput ? ReadRules::QuelbInput : ReadRules::WriterFormToo);
    if (!input) return 255;
    inputs.push_back(std::move(*input));
  }
  // What quelb-check finds in the files read as quelb's input, and their cut.
  std::vector<PlotDrawing> drawings;
  for (Input& input : inputs) {
    if (input.check) {
      for (const std::string& finding : input.check->findingLines) std::cerr << finding << '\n';
      input.drawing.note = CutNote(*input.check);
    }
    drawings.push_back(std::move(input.drawing));
  }
  if (line.all) {
    if (!inputs.front().check) {
      std::cerr << "quelb-svg: --all cuts a file that quelb reads as input; " << line.inputs.front()
                << " is in the form quelb writes\n";
      return 2;
    }
    drawings.push_back(EveryPiece(*inputs.front().check));
  }
  const std::string picture = RenderSvg(drawings);
  try {
    if (!line.output || *line.output == "-") {
      WriteStandardOutput(picture);
    } else {
      WriteOutputFile(*line.output, picture);
    }
  } catch (const std::system_error& error) {
    std::cerr << "quelb-svg: cannot write " << error.what() << '\n';
    return 1;
  }
  return 0;
}

int Main(const std::vector<std::string>& arguments) {
  CommandLine line;
  try {
    line = ParseCommandLine(arguments);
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

}  // namespace

int main(int argc, char** argv) {
  // Messages and help with the same bytes as on other hosts.
  quelb::UseBinaryStandardStreams();
#ifdef SIGPIPE
  // A closed pipe on standard output is reported as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  // So is a write past the file-size limit: it fails with "File too large".
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    // The writer has removed its temporary file on the way out; this message
    // allocates nothing.
    std::cerr << "quelb-svg: out of memory\n";
    return 1;
  }
}
