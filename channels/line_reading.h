// The loop that reads a file line by line, as the program's reading phase runs it and
// as the companion programs read plot scripts the same way.
#pragma once

#include <cstdint>

#include "channels/file_channel.h"
#include "errors/run_time_error.h"
#include "runs/run_context.h"
#include "text/text_string.h"

namespace quelb {

// The program step of each service call of one line, for a caller that reports them.
struct LineReadingSteps {
  CodeLocation atEnd, select, read;
};

// Until the channel's end: tests the end (so an empty file gives no line), selects the
// channel, reads one line and hands it to take, which returns false to stop there.
// True when the end was reached. Each call runs at its step when steps are given, and
// *lineUnderWay, when given, counts the line from the moment the end test lets it be
// read, so that a failure while reading it names it.
template <typename Take>
bool ReadLinesToEnd(ChannelTable& channels, std::int16_t channel, Take&& take,
                    const LineReadingSteps* steps = nullptr, int* lineUnderWay = nullptr) {
  const auto at = [steps](CodeLocation LineReadingSteps::*step) {
    if (steps != nullptr) SetProgramStep(steps->*step);
  };
  TextString line;
  for (;;) {
    at(&LineReadingSteps::atEnd);
    if (AtEndOfFile(channels, channel) != 0) return true;
    if (lineUnderWay != nullptr) ++*lineUnderWay;
    at(&LineReadingSteps::select);
    SelectInputChannel(channels, channel);
    at(&LineReadingSteps::read);
    ReadLine(channels, line);
    if (!take(line)) return false;
  }
}

}  // namespace quelb
