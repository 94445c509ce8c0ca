#include "driver/read_segment_file.h"

#include <cstdint>
#include <utility>

#include "channels/file_channel.h"
#include "channels/line_reading.h"
#include "coordinate_lines/coordinate_line.h"
#include "driver/program_steps.h"
#include "numeric/extended.h"
#include "numeric/real_variables.h"
#include "text/text_string.h"

namespace quelb {
namespace {

// Blank, x1, blank, y1, blank, x2, blank, y2 into the next entry, of the line under way.
void StoreCoordinateLine(Run& run, const TextString& line) {
  SegmentTable& table = run.table;
  const Segment s = ParseCoordinateLine(line);
  // The table holds entries 1 to 3000: a further line fails when it is stored.
  SetProgramStep(Step::ReadStoreEntry);
  if (table.count + 1 > SegmentTable::kCapacity) RaiseRunTimeError(Error::SubscriptOutOfRange);
  table.count = static_cast<std::int16_t>(table.count + 1);
  table.Store(table.count, s);
  table.line[table.count] = run.context.doing.line;
}

}  // namespace

// "VKT_TEMP.TXT" on the lowest free channel; the end is tested before every read, so
// an empty file gives no line. Lines that do not start with a blank are skipped.
void ReadSegmentFile(Run& run) {
  ReadSegmentFile(run, TextString("VKT_TEMP.TXT"), nullptr);
}

void ReadSegmentFile(Run& run, TextString name, ReadingObserver* observer) {
  ChannelTable& channels = run.channels;
  ErrorContext& doing = run.context.doing;
  doing = {Phase::OpenInput};
  TextString fileName;
  SetProgramStep(Step::ReadAssignName);
  AssignText(std::move(name), fileName);
  SetProgramStep(Step::ReadNextFreeNumber);
  const std::int16_t free = NextFreeFileNumber(channels);
  SetProgramStep(Step::ReadChannelToReal);
  const float channel = Variable(free);
  SetProgramStep(Step::ReadOpen);
  OpenFile(channels, fileName, Integer(channel), -1, ModeInput);

  // The channel variable rounds to the same number at every use.
  const std::int16_t number = Integer(channel);
  doing = {Phase::ReadInput, InputLine(channels, number)};
  const LineReadingSteps steps{Step::ReadAtEnd, Step::ReadSelect, Step::ReadLine};
  ReadLinesToEnd(
      channels, number,
      [&](const TextString& line) {
        // The line read stands on the line under way while it is taken in.
        doing.phase = Phase::TakeLine;
        if (observer != nullptr) observer->LineRead(channels, number, line);
        if (IsCoordinateLine(line)) StoreCoordinateLine(run, line);
        doing = {Phase::ReadInput, InputLine(channels, number)};
        return true;
      },
      &steps);

  SetProgramStep(Step::ReadClose);
  const std::int16_t numbers[] = {Integer(channel)};
  CloseFiles(channels, numbers);
}

}  // namespace quelb
