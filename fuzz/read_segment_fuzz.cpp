// Fuzz target: the line reader and ReadSegmentFile on any input file. The reading
// phase either stores one ordered, finite segment per coordinate line and closes
// the file, or ends in one of the numbered errors that reading can give. The lines
// are counted by the line model, independently of the reader.
#include <cmath>
#include <cstdint>
#include <string>

#include "checks.h"
#include "driver/read_segment_file.h"
#include "geometry/segment_table.h"
#include "line_model.h"
#include "memory_os.h"
#include "channels/file_channel.h"

namespace {

using namespace quelb;

// The run each input is read in (out of the stack).
quelb::Run run;

struct LineCount {
  int coordinateLines = 0;
  bool longLine = false;   // a line over 32767 bytes: error 5 (or 14) is due
  bool shortLine = false;  // a coordinate line with fewer than three more blanks: error 5
};

// A coordinate line starts with a blank.
LineCount CountLines(std::string_view bytes) {
  LineCount count;
  for (const std::string& line : fuzzing::LinesOf(bytes)) {
    if (line.size() > TextString::kMaxLength) count.longLine = true;
    if (line.empty() || line[0] != ' ') continue;
    ++count.coordinateLines;
    std::size_t blanks = 0;
    for (std::size_t k = 1; k < line.size(); ++k) blanks += line[k] == ' ';
    if (blanks < 3) count.shortLine = true;
  }
  return count;
}

bool IsStoredSegment(int i) {
  const float x1 = run.table.x1[i], y1 = run.table.y1[i];
  const float x2 = run.table.x2[i], y2 = run.table.y2[i];
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
         x1 <= x2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quelb;
  using fuzzing::Require;
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzzing::MemoryOs os;
  os.SetFile("VKT_TEMP.TXT", input);
  const RunScope scope(run.context);
  run.table.Clear();
  ErrorWord error = 0;
  try {
    ReadSegmentFile(run);
  } catch (const RunTimeError& raised) {
    error = raised.word();
    CloseAllFiles(run.channels);
  }
  Require(os.openHandles() == 0, "the input file is closed");
  Require(NextFreeFileNumber(run.channels) == 1, "no channel is left open");
  Require(os.File("VKT_TEMP.TXT") == input, "the input file is not changed");

  const LineCount lines = CountLines(input);
  if (error != 0) {
    Require(fuzzing::IsOneOf(
                error, {Error::IllegalFunctionCall, Error::Overflow, Error::SubscriptOutOfRange,
                        Error::TypeMismatch, Error::OutOfStringSpace}),
            "reading ends only in errors 5, 6, 9, 13 or 14");
    if (error == Error::IllegalFunctionCall) {
      Require(lines.longLine || lines.shortLine, "error 5 only for a short or an overlong line");
    }
    if (error == Error::SubscriptOutOfRange) {
      Require(lines.coordinateLines > SegmentTable::kCapacity, "error 9 only past 3000 lines");
    }
    return 0;
  }
  Require(run.table.count == lines.coordinateLines, "one entry per coordinate line");
  Require(!lines.shortLine && !lines.longLine, "a short or overlong line is refused");
  for (int i = 1; i <= run.table.count; ++i) {
    Require(IsStoredSegment(i), "every entry is finite with x1 <= x2");
  }
  return 0;
}
