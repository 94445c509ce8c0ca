// The reading phase: "VKT_TEMP.TXT" into the segment table.
#pragma once

#include <cstdint>

#include "text/text_string.h"

namespace quelb {

// Appends one segment per coordinate line (a line whose first byte is a blank) to
// segmentTable, endpoints ordered so that x1 <= x2; closes the file at its end.
void ReadSegmentFile();

// Told of every line as the reading phase reads it, before the line is handled, with
// the number of the input channel it came from (still open, so InputPosition says
// where the line ended). The program itself has none.
class ReadingObserver {
 public:
  virtual ~ReadingObserver() = default;
  virtual void LineRead(std::int16_t channel, const TextString& line) = 0;
};

// The same reading phase, step for step, on the file of this name in the current
// directory, telling observer (when given) of every line.
void ReadSegmentFile(TextString name, ReadingObserver* observer);

}  // namespace quelb
