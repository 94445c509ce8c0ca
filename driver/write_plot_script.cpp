#include "driver/write_plot_script.h"

#include <cstdint>
#include <string_view>

#include "driver/program_steps.h"
#include "numeric/real_variables.h"
#include "numeric/extended.h"
#include "channels/file_channel.h"
#include "number_text/number_to_text.h"
#include "text/text_string.h"

namespace quelb {
namespace {

// The plot script always carries entries 1 to 20, whatever the segment count.
constexpr std::int16_t kRecords = 20;

std::int16_t Channel(float channel) {
  return Integer(channel);
}

void PrintOn(ChannelTable& channels, float channel, CodeLocation select, CodeLocation print,
             const TextString& line) {
  SetProgramStep(select);
  SelectOutputChannel(channels, Channel(channel));
  SetProgramStep(print);
  PrintLine(channels, line);
}

// A constant line ("hd", "lc2"): its text belongs to the print, so a failure to make
// it reports the print.
void PrintConstant(ChannelTable& channels, float channel, CodeLocation select, CodeLocation print,
                   std::string_view constant) {
  SetProgramStep(select);
  SelectOutputChannel(channels, Channel(channel));
  SetProgramStep(print);
  PrintLine(channels, TextString(constant));
}

// "lc" and the text of k mod 6: colours 1 to 5, then 0.
void PrintColourLine(ChannelTable& channels, float channel, std::int16_t k) {
  SetProgramStep(Step::WriteColourText);
  TextString colour = IntegerToText(static_cast<std::int16_t>(k % 6));
  SetProgramStep(Step::WriteColourJoin);
  TextString line = JoinText(TextString("lc"), colour);
  PrintOn(channels, channel, Step::WriteSelectColour, Step::WritePrintColour, line);
}

// The four coordinate texts joined with nothing between them: each number's own sign
// position (a blank or "-") separates it from the one before.
void PrintCoordinateLine(ChannelTable& channels, const SegmentTable& table, float channel,
                         std::int16_t k, TextString& line) {
  SetProgramStep(Step::WriteNumberText1);
  TextString joined = SingleToText(table.x1[k]);
  SetProgramStep(Step::WriteNumberText2);
  TextString next = SingleToText(table.y1[k]);
  SetProgramStep(Step::WriteNumberJoin1);
  joined = JoinText(joined, next);
  SetProgramStep(Step::WriteNumberText3);
  next = SingleToText(table.x2[k]);
  SetProgramStep(Step::WriteNumberJoin2);
  joined = JoinText(joined, next);
  SetProgramStep(Step::WriteNumberText4);
  next = SingleToText(table.y2[k]);
  SetProgramStep(Step::WriteNumberJoin3);
  joined = JoinText(joined, next);
  SetProgramStep(Step::WriteAssignLine);
  AssignText(std::move(joined), line);
  PrintOn(channels, channel, Step::WriteSelectLine, Step::WritePrintLine, line);
}

}  // namespace

// "TEMP.TXT" on the lowest free channel (1, the reading phase having closed its own),
// created or emptied; "hd", twenty records, "lc2"; closed, which writes out what is
// still buffered. Every line ends in CR LF (the channel adds it): 42 lines.
void WritePlotScript(ChannelTable& channels, const SegmentTable& table) {
  TextString fileName;
  SetProgramStep(Step::WriteAssignName);
  AssignText(TextString("TEMP.TXT"), fileName);
  SetProgramStep(Step::WriteNextFreeNumber);
  const std::int16_t free = NextFreeFileNumber(channels);
  SetProgramStep(Step::WriteChannelToReal);
  const float channel = Variable(free);
  SetProgramStep(Step::WriteOpen);
  OpenFile(channels, fileName, Channel(channel), -1, ModeOutput);

  PrintConstant(channels, channel, Step::WriteSelectHeader, Step::WritePrintHeader, "hd");
  TextString line;
  for (std::int16_t k = 1; k <= kRecords; ++k) {
    PrintColourLine(channels, channel, k);
    PrintCoordinateLine(channels, table, channel, k, line);
  }
  PrintConstant(channels, channel, Step::WriteSelectTrailer, Step::WritePrintTrailer, "lc2");

  SetProgramStep(Step::WriteClose);
  const std::int16_t numbers[] = {Channel(channel)};
  CloseFiles(channels, numbers);
}

}  // namespace quelb
