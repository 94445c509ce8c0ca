// What quelb itself shows on the console: nothing on a normal run, the NO87 line
// when that variable holds a value.
#include <gtest/gtest.h>

#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kTwoCrossingSegments = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";

TEST(QuelbConsoleTest, NormalRunPrintsNothingAndIgnoresArguments) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
  const auto result = RunProcess(QuelbBinary(), dir.path(), {.arguments = {"--help", "x"}});
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(QuelbConsoleTest, No87ValueIsPrintedBeforeTheRun) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", kTwoCrossingSegments);
  const auto shown =
      RunProcess(QuelbBinary(), dir.path(), {.environment = {{"NO87", " no coprocessor"}}});
  EXPECT_EQ(shown.standardOutput, "no coprocessor\r\n");
  EXPECT_EQ(shown.exitStatus, 0);
  const auto empty = RunProcess(QuelbBinary(), dir.path(), {.environment = {{"NO87", ""}}});
  EXPECT_EQ(empty.standardOutput, "");
  EXPECT_EQ(empty.exitStatus, 0);
}

}  // namespace
}  // namespace quelb
