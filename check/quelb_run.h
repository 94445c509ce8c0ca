// What quelb does with a plot script: its own reading phase and splitting pass run
// on the file, each line it read handed on as it comes, and, when asked, the writing
// of TEMP.TXT foreseen. Nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/write_forecast.h"
#include "errors/run_time_error.h"
#include "geometry/segment_table.h"
#include "os/os_layer.h"

namespace quelb::check {

// One line as quelb's reading delivered it, and the bytes of the file it came from.
struct LineRecord {
  std::uint64_t start = 0;  // offset of its first byte in the file
  std::uint64_t end = 0;    // offset after its line end (or where the data ended)
  std::string text;         // the line as delivered (zero bytes dropped, no line end)
};

enum class Phase { Opening, Reading, Splitting, Writing };

struct QuelbRun {
  // Every line read, when the run was asked to keep them (RunQuelbOn without a sink).
  std::vector<LineRecord> lines;
  std::size_t lineCount = 0;  // lines read
  // Where the reading stopped: the position of an end-of-file mark, or the length.
  std::uint64_t endPosition = 0;
  int coordinateLines = 0;  // segments stored by the reading phase
  // The error, with what quelb was doing (its phase, input line, field and pair).
  std::optional<RunTimeError> error;
  Phase errorPhase = Phase::Opening;
  // The line that was being taken in when the reading failed, counted from 0;
  // lineCount when the failure came while a further line was read (or the file closed).
  std::size_t failedLine = 0;
  std::vector<Segment> pieces;  // the table after the cut, when it completed
  // When the crossing of a pair failed during the cut: the two entries (from 1; at
  // most coordinateLines for a segment as read, above it for a piece of the cut), the
  // segments as they stood, and the input line of each (a piece's is the line of the
  // segment it was cut from).
  struct Pair {
    int first = 0, second = 0;
    Segment a, b;
    int firstLine = 0, secondLine = 0;
  };
  std::optional<Pair> failedPair;
  // The writing foreseen, when the run was asked to and the cut completed; its error,
  // if any, is error too (errorPhase Writing).
  std::optional<WritingForecast> writing;
  // Why the file could not be opened, when the run was asked to look and the opening
  // failed with a Path/File access error.
  InputBar openingBar = InputBar::Unknown;
};

// Told of every line as quelb's reading delivers it, before the reading handles it.
// What it throws ends the run and leaves RunQuelbOn as it came.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void LineRead(const LineRecord& line) = 0;
};

// Runs the reading phase on the file at path (from inside its directory, by its own
// name, as quelb opens VKT_TEMP.TXT) and then the splitting pass, as one run of
// quelb's own, in the arithmetic in force. Each line goes to sink and is not kept, so
// the run needs the same memory for a drawing of any length. No channel is left open.
// With foreseeHost, the host is looked at as well: why an opening failed, and, after a
// cut that completed, the forecast of the writing of TEMP.TXT in the file's folder.
QuelbRun RunQuelbOn(const std::string& path, LineSink& sink, bool foreseeHost = false);

// The same on the file of that name in the folder and through the seam table given
// (the library's runs on bytes in memory).
QuelbRun RunQuelbIn(OsContext where, std::string_view name, LineSink& sink,
                    bool foreseeHost = false);

// The same two, keeping every line in lines.
QuelbRun RunQuelbOn(const std::string& path, bool foreseeHost = false);
QuelbRun RunQuelbIn(OsContext where, std::string_view name, bool foreseeHost = false);

}  // namespace quelb::check
