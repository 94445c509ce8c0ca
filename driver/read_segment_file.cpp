#include "driver/read_segment_file.h"

#include <cstdint>
#include <utility>

#include "geometry/segment_table.h"
#include "coordinate_lines/coordinate_line.h"
#include "driver/program_steps.h"
#include "numeric/real_variables.h"
#include "numeric/extended.h"
#include "channels/file_channel.h"
#include "channels/line_reading.h"
#include "text/text_string.h"

namespace quelb {
namespace {

// Blank, x1, blank, y1, blank, x2, blank, y2 into the next entry.
void StoreCoordinateLine(const TextString& line) {
  segmentTable.count = static_cast<std::int16_t>(segmentTable.count + 1);
  const Segment s = ParseCoordinateLine(line);
  // The table holds entries 1 to 3000: a further line fails when it is stored.
  SetProgramStep(Step::ReadStoreEntry);
  if (segmentTable.count > SegmentTable::kCapacity) {
    RaiseRunTimeError(Error::SubscriptOutOfRange);
  }
  segmentTable.Store(segmentTable.count, s);
}

}  // namespace

// "VKT_TEMP.TXT" on the lowest free channel; the end is tested before every read, so
// an empty file gives no line. Lines that do not start with a blank are skipped.
void ReadSegmentFile() {
  ReadSegmentFile(TextString("VKT_TEMP.TXT"), nullptr);
}

void ReadSegmentFile(TextString name, ReadingObserver* observer) {
  TextString fileName;
  SetProgramStep(Step::ReadAssignName);
  AssignText(std::move(name), fileName);
  SetProgramStep(Step::ReadNextFreeNumber);
  const std::int16_t free = NextFreeFileNumber();
  SetProgramStep(Step::ReadChannelToReal);
  const float channel = Variable(free);
  SetProgramStep(Step::ReadOpen);
  OpenFile(fileName, Integer(channel), -1, ModeInput);

  // The channel variable rounds to the same number at every use.
  const std::int16_t number = Integer(channel);
  const LineReadingSteps steps{Step::ReadAtEnd, Step::ReadSelect, Step::ReadLine};
  ReadLinesToEnd(
      number,
      [&](const TextString& line) {
        if (observer != nullptr) observer->LineRead(number, line);
        if (IsCoordinateLine(line)) StoreCoordinateLine(line);
        return true;
      },
      &steps);

  SetProgramStep(Step::ReadClose);
  const std::int16_t numbers[] = {Integer(channel)};
  CloseFiles(numbers);
}

}  // namespace quelb
