// The writing phase in the process: what it writes for a given table, and where a
// failing write reports itself.
#include "driver/write_plot_script.h"

#include <gtest/gtest.h>

#include "driver/program_steps.h"
#include "geometry/segment_table.h"
#include "support/channel_fixture.h"
#include "support/faulty_os.h"

namespace quelb {
namespace {

using testing::ReadFileBytes;

class WritePlotScriptTest : public testing::ChannelTest {
 protected:
  // Twenty entries of four seven-digit numbers: 39 bytes a record after the 4 of "hd",
  // so the 512-byte buffer first fills while the colour line of record 14 is printed.
  static void FillWithLongEntries() {
    for (int k = 1; k <= 20; ++k) testing::Table().Store(k, {-1234567, 7654321, -0.1234567f, 1e20f});
    testing::Table().count = 20;
  }
};

TEST_F(WritePlotScriptTest, LongEntriesFillTheWholeScript) {
  FillWithLongEntries();
  WritePlotScript(testing::Channels(), testing::Table());
  std::string expected = "hd\r\n";
  for (const char* colour : {"1", "2", "3", "4", "5", "0", "1", "2", "3", "4",
                             "5", "0", "1", "2", "3", "4", "5", "0", "1", "2"}) {
    expected += std::string("lc ") + colour + "\r\n-1234567 7654321-.1234567 1E+20\r\n";
  }
  expected += "lc2\r\n";
  EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), expected);
}

// A full disk shows at the first flush: inside a print once 512 bytes wait, else at
// the closing. Either way the report names the writer's step under way.
TEST_F(WritePlotScriptTest, FullDiskReportsTheStepUnderWay) {
  const struct {
    bool longEntries;
    CodeLocation step;
  } rows[] = {{true, Step::WritePrintColour}, {false, Step::WriteClose}};
  for (const auto& row : rows) {
    testing::Table() = SegmentTable{};
    if (row.longEntries) FillWithLongEntries();
    testing::FaultyOs diskFull({.calls = testing::FaultWrite,
                                .after = 0,
                                .always = true,
                                .error = Error::DiskFull});
    try {
      WritePlotScript(testing::Channels(), testing::Table());
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.word(), Error::DiskFull);
      EXPECT_EQ(error.where(), row.step) << row.longEntries;
    }
    CloseAllFiles(testing::Channels());
  }
}

}  // namespace
}  // namespace quelb
