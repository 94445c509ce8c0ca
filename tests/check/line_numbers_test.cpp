// The line a quelb error names is the line an editor shows: the channels count the
// line ends as they read (InputLine), and quelb-check numbers a file's bytes by the
// editors' rule (ByteScan). On files of every mix of the bytes that end or change
// a line, the two agree at the start of every line quelb reads and where it stops.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "channels/line_reading.h"
#include "check/file_bytes.h"
#include "support/channel_fixture.h"

namespace quelb {
namespace {

using testing::Channels;
using LineNumberTest = testing::ChannelTest;

TEST_F(LineNumberTest, InputLineIsTheEditorLineOfEachLineRead) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', ' ', '\r', '\n', '\0', '\x1A'};
  // The end-of-file mark rarely, so that most files are read to their end.
  std::discrete_distribution<int> pick({30, 10, 20, 20, 8, 1});
  std::uniform_int_distribution<int> length(0, 1200);  // past a 512-byte refill
  for (int round = 0; round < 400; ++round) {
    std::string bytes(static_cast<std::size_t>(length(random)), 'a');
    for (char& byte : bytes) byte = alphabet[pick(random)];
    testing::WriteFileBytes(Path("IN.TXT"), bytes);
    check::MemoryBytes memory(bytes);
    check::ByteScan editor(memory);
    // The editor's line at an offset; the offsets asked for only grow.
    const auto lineAt = [&](std::uint64_t offset) {
      editor.AdvanceTo(offset);
      return editor.Line();
    };
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const std::int16_t number = testing::Open("IN.TXT", ModeInput);
    std::uint64_t start = 0;
    int line = InputLine(Channels(), number);
    ReadLinesToEnd(Channels(), number, [&](const TextString&) {
      EXPECT_EQ(line, lineAt(start));
      start = InputPosition(Channels(), number);
      line = InputLine(Channels(), number);
      return true;
    });
    EXPECT_EQ(InputLine(Channels(), number), lineAt(InputPosition(Channels(), number)));
    testing::Close(number);
  }
}

}  // namespace
}  // namespace quelb
