#include "svg/read_plot_script.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/segment_table.h"
#include "coordinate_lines/coordinate_line.h"
#include "os/directory_visit.h"
#include "channels/file_channel.h"
#include "channels/line_reading.h"
#include "svg/colour_line.h"
#include "svg/writer_form.h"

namespace quelb::svg {
namespace {

void CloseChannel(std::int16_t channel) {
  const std::int16_t numbers[] = {channel};
  CloseFiles(numbers);
}

// The segments of a file in exactly the writer's form, or nothing. Any failure
// while looking (a missing file, a bad line) also gives nothing: the file is then
// read by quelb's rules, which report that failure as quelb would.
std::optional<std::vector<DrawnSegment>> ReadWriterForm(const TextString& name) {
  std::vector<DrawnSegment> segments;
  try {
    const std::int16_t channel = NextFreeFileNumber();
    OpenFile(name, channel, -1, ModeInput);
    int colour = 0;
    int number = 0;
    bool fits = true;
    ReadLinesToEnd(channel, [&](const TextString& line) {
      fits = TakeWriterLine(++number, line, colour, segments);
      return fits && number < kWriterLines;
    });
    fits = fits && number == kWriterLines && AtEndOfFile(channel) != 0;
    CloseChannel(channel);
    if (fits) return segments;
  } catch (const RunTimeError&) {
    CloseEveryChannel();
  }
  return std::nullopt;
}

void ReadLines(std::int16_t channel, PlotDrawing& drawing, int& lineNumber) {
  int colour = 0;
  const auto take = [&](const TextString& line) {
    if (IsCoordinateLine(line)) {
      const Segment s = ParseCoordinateLine(line);
      if (drawing.segments.size() == SegmentTable::kCapacity) {
        RaiseRunTimeError(Error::SubscriptOutOfRange);
      }
      drawing.segments.push_back({s.x1, s.y1, s.x2, s.y2, colour});
    } else if (IsColourLine(line)) {
      colour = ColourOfLine(line, colour);
    }
    return true;
  };
  ReadLinesToEnd(channel, take, nullptr, &lineNumber);
  lineNumber = 0;
}

}  // namespace

PlotDrawing ReadPlotScript(const std::string& path, ReadRules rules) {
  PlotDrawing drawing;
  drawing.title = path;
  int lineNumber = 0;
  try {
    const std::filesystem::path file(path);
    DirectoryVisit visit(file.parent_path().string());
    const TextString name(file.filename().string());
    auto segments = rules == ReadRules::WriterFormToo ? ReadWriterForm(name) : std::nullopt;
    if (segments) {
      drawing.segments = std::move(*segments);
      drawing.writerForm = true;
      return drawing;
    }
    const std::int16_t channel = NextFreeFileNumber();
    OpenFile(name, channel, -1, ModeInput);
    ReadLines(channel, drawing, lineNumber);
    CloseChannel(channel);
  } catch (const RunTimeError& error) {
    CloseEveryChannel();
    throw PlotReadError{error.word(), path, lineNumber};
  }
  return drawing;
}

}  // namespace quelb::svg
