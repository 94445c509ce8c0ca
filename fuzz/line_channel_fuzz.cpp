// Fuzz target: the file channels on any file. Reading it line by line (the end
// tested before every read) gives exactly the lines of the line model, or a line too
// long for a text ends in error 5 or 14; printing those lines to an output channel
// over a longer old file leaves exactly the lines, each with CR LF. Every channel and
// handle is closed afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "line_model.h"
#include "memory_os.h"
#include "channels/file_channel.h"
#include "channels/line_reading.h"
#include "runs/run_context.h"

namespace {

using namespace quelb;

// The channels and the context of the run each input is read in.
ChannelTable channels;
RunContext context;

std::vector<std::string> ReadAllLines(std::int16_t number) {
  std::vector<std::string> lines;
  OpenFile(channels, TextString("IN.TXT"), number, -1, ModeInput);
  ReadLinesToEnd(channels, number, [&](const TextString& line) {
    lines.emplace_back(line.view());
    return true;
  });
  const std::int16_t numbers[] = {number};
  CloseFiles(channels, numbers);
  return lines;
}

void PrintAllLines(std::int16_t number, const std::vector<std::string>& lines) {
  OpenFile(channels, TextString("OUT.TXT"), number, -1, ModeOutput);
  for (const std::string& line : lines) {
    SelectOutputChannel(channels, number);
    PrintLine(channels, TextString(line));
  }
  const std::int16_t numbers[] = {number};
  CloseFiles(channels, numbers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzzing::MemoryOs os;
  const RunScope scope(context);
  os.SetFile("IN.TXT", input);
  os.SetFile("OUT.TXT", std::string(size + 100, 'o'));
  const std::vector<std::string> model = fuzzing::LinesOf(input);
  Require(NextFreeFileNumber(channels) == 1, "no channel open at the start");

  std::vector<std::string> lines;
  try {
    lines = ReadAllLines(1);
  } catch (const RunTimeError& error) {
    CloseAllFiles(channels);
    Require(fuzzing::IsOneOf(error.word(), {Error::IllegalFunctionCall, Error::OutOfStringSpace}),
            "reading lines fails only on a line too long");
    bool longLine = false;
    for (const std::string& line : model) longLine |= line.size() > TextString::kMaxLength;
    Require(longLine, "only a line over 32767 bytes is too long");
    Require(os.openHandles() == 0, "a failed read closes every file");
    return 0;
  }
  Require(os.openHandles() == 0 && NextFreeFileNumber(channels) == 1, "the input channel is closed");
  Require(lines == model, "the lines are those of the line rules");

  PrintAllLines(1, lines);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  Require(os.File("OUT.TXT") == expected, "the output holds exactly the lines printed");
  Require(os.openHandles() == 0 && NextFreeFileNumber(channels) == 1, "the output channel is closed");
  return 0;
}
