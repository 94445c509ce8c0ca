// The two reading facts that tools ask for: how much of a text the number
// conversion reads, and where in its file an input channel stands.
#include <gtest/gtest.h>

#include "number_text/text_to_number.h"
#include "support/channel_fixture.h"

namespace quelb {
namespace {

TEST(NumberTextLengthTest, BytesTheConversionReads) {
  const struct {
    const char* text;
    std::size_t length;
  } rows[] = {
      {" 12.5", 5},     {" 4 5", 4},  {" 4x", 2},         {" 4 x", 3}, {" x5", 1},
      {"", 0},          {"   ", 3},   {" 1.5E+07 cm", 9}, {" 7%", 3},  {" 7% more", 3},
      {"&H1F tail", 4}, {"&H 1F", 2}, {" --5", 2},        {" 2-3", 2}, {"\t-.5!", 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(NumberTextLength(TextString(row.text)), row.length);
  }
}

using InputPositionTest = testing::ChannelTest;
using testing::Channels;

TEST_F(InputPositionTest, AfterEachLineAndAtAnEndMark) {
  // 600 bytes of line, so the position crosses a refill of the 512-byte buffer.
  const std::string longLine(600, 'a');
  const char kMark = 0x1A;
  testing::WriteFileBytes(Path("in.txt"), "ab\r\n" + longLine + "\r\ncd" + kMark + "ef");
  const std::int16_t channel = testing::Open("in.txt", ModeInput);
  TextString line;
  const std::uint64_t expected[] = {4, 606, 608};
  for (const std::uint64_t position : expected) {
    ASSERT_EQ(AtEndOfFile(Channels(), channel), 0);
    SelectInputChannel(Channels(), channel);
    ReadLine(Channels(), line);
    EXPECT_EQ(InputPosition(Channels(), channel), position);
  }
  EXPECT_EQ(AtEndOfFile(Channels(), channel), -1);
  EXPECT_EQ(InputPosition(Channels(), channel), 608u);  // the mark's own position
  testing::Close(channel);
}

}  // namespace
}  // namespace quelb
