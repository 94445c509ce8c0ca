// The reading phase: "VKT_TEMP.TXT" into the run's segment table.
#pragma once

#include <cstdint>

#include "runs/run.h"
#include "text/text_string.h"

namespace quelb {

// Appends one segment per coordinate line (a line whose first byte is a blank) to the
// run's table, endpoints ordered so that x1 <= x2, each entry with its input line;
// closes the file at its end. The run tells an error what it is doing: opening the
// input, reading its next line (numbered as an editor numbers lines), or taking in the
// line read (with the field of a coordinate line).
void ReadSegmentFile(Run& run);

// Told of every line as the reading phase reads it, before the line is handled, with
// the number of the input channel it came from (still open, so InputPosition says
// where the line ended). The program itself has none.
class ReadingObserver {
 public:
  virtual ~ReadingObserver() = default;
  virtual void LineRead(const ChannelTable& channels, std::int16_t channel,
                        const TextString& line) = 0;
};

// The same reading phase, step for step, on the file of this name in the run's folder,
// telling observer (when given) of every line.
void ReadSegmentFile(Run& run, TextString name, ReadingObserver* observer);

}  // namespace quelb
