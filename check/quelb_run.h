// What quelb does with a plot script, up to the point where it would write
// TEMP.TXT: its own reading phase and splitting pass run on the file, each line it
// read handed on as it comes. Nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_table.h"
#include "errors/run_time_error.h"

namespace quelb::check {

// One line as quelb's reading delivered it, and the bytes of the file it came from.
struct LineRecord {
  std::uint64_t start = 0;  // offset of its first byte in the file
  std::uint64_t end = 0;    // offset after its line end (or where the data ended)
  std::string text;         // the line as delivered (zero bytes dropped, no line end)
};

enum class Phase { Opening, Reading, Splitting };

struct QuelbRun {
  // Every line read, when the run was asked to keep them (RunQuelbOn without a sink).
  std::vector<LineRecord> lines;
  std::size_t lineCount = 0;  // lines read
  // Where the reading stopped: the position of an end-of-file mark, or the length.
  std::uint64_t endPosition = 0;
  int coordinateLines = 0;  // segments stored by the reading phase
  std::optional<RunTimeError> error;
  Phase errorPhase = Phase::Opening;
  // The line that was being handled when the reading failed, counted from 0;
  // lineCount when the failure came while a further line was read.
  std::size_t failedLine = 0;
  std::vector<Segment> pieces;  // the table after the cut, when it completed
  // When the crossing of a pair failed during the cut: the two entries (from 1; at
  // most coordinateLines for a segment as read, above it for a piece of the cut) and
  // the segments as they stood.
  struct Pair {
    int first = 0, second = 0;
    Segment a, b;
  };
  std::optional<Pair> failedPair;
};

// Told of every line as quelb's reading delivers it, before the reading handles it.
// What it throws ends the run and leaves RunQuelbOn as it came.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void LineRead(const LineRecord& line) = 0;
};

// Runs the reading phase on the file at path (from inside its directory, by its own
// name, as quelb opens VKT_TEMP.TXT) and then the splitting pass, on the program's
// one segment table, which it resets first. Each line goes to sink and is not kept,
// so the run needs the same memory for a drawing of any length. No channel is left
// open.
QuelbRun RunQuelbOn(const std::string& path, LineSink& sink);

// The same, keeping every line in lines.
QuelbRun RunQuelbOn(const std::string& path);

}  // namespace quelb::check
