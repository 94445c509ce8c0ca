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
#include "runs/run_context.h"
#include "svg/colour_line.h"
#include "svg/writer_form.h"

namespace quelb::svg {
namespace {

void CloseChannel(ChannelTable& channels, std::int16_t channel) {
  const std::int16_t numbers[] = {channel};
  CloseFiles(channels, numbers);
}

// The segments of a file in exactly the writer's form, or nothing. Any failure
// while looking (a missing file, a bad line) also gives nothing: the file is then
// read by quelb's rules, which report that failure as quelb would.
std::optional<std::vector<DrawnSegment>> ReadWriterForm(ChannelTable& channels,
                                                        const TextString& name) {
  std::vector<DrawnSegment> segments;
  try {
    const std::int16_t channel = NextFreeFileNumber(channels);
    OpenFile(channels, name, channel, -1, ModeInput);
    int colour = 0;
    int number = 0;
    bool fits = true;
    ReadLinesToEnd(channels, channel, [&](const TextString& line) {
      fits = TakeWriterLine(++number, line, colour, segments);
      return fits && number < kWriterLines;
    });
    fits = fits && number == kWriterLines && AtEndOfFile(channels, channel) != 0;
    CloseChannel(channels, channel);
    if (fits) return segments;
  } catch (const RunTimeError&) {
    CloseEveryChannel(channels);
  }
  return std::nullopt;
}

void ReadLines(ChannelTable& channels, std::int16_t channel, PlotDrawing& drawing,
               int& lineNumber) {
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
  ReadLinesToEnd(channels, channel, take, nullptr, &lineNumber);
  lineNumber = 0;
}

}  // namespace

PlotDrawing ReadPlotScript(const std::string& path, ReadRules rules) {
  PlotDrawing drawing;
  drawing.title = path;
  int lineNumber = 0;
  // The file is read by the channels of a run of its own, in force for the reading.
  RunContext context;
  const RunScope scope(context);
  ChannelTable channels;
  try {
    const std::filesystem::path file(path);
    DirectoryVisit visit(file.parent_path().string());
    const TextString name(file.filename().string());
    auto segments =
        rules == ReadRules::WriterFormToo ? ReadWriterForm(channels, name) : std::nullopt;
    if (segments) {
      drawing.segments = std::move(*segments);
      drawing.writerForm = true;
      return drawing;
    }
    const std::int16_t channel = NextFreeFileNumber(channels);
    OpenFile(channels, name, channel, -1, ModeInput);
    ReadLines(channels, channel, drawing, lineNumber);
    CloseChannel(channels, channel);
  } catch (const RunTimeError& error) {
    CloseEveryChannel(channels);
    throw PlotReadError{error.word(), path, lineNumber};
  }
  return drawing;
}

}  // namespace quelb::svg
