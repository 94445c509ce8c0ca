// The whole program and its two files as a user meets them: any current directory,
// and an output that is a character device.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/program_steps.h"
#include "runtime/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// The program's rules apply to its own two names only: a current directory with a
// long path whose components hold points and plus signs changes nothing.
TEST(ProgramFilesTest, AnyCurrentDirectoryWorks) {
  TempDir dir;
  std::filesystem::path deep = dir.path();
  for (const char* component : {".cache", "a.b.c", "x+y", "long name with blanks;and=more",
                                "0123456789.0123456789.0123456789", "[1],|2|"}) {
    for (int i = 0; i < 3; ++i) deep /= component;
  }
  std::filesystem::create_directories(deep);
  ASSERT_GT(deep.string().size(), 200u);
  WriteFileBytes(deep / "VKT_TEMP.TXT", "hd\r\nlc1\r\n 3 4 1 2\r\nlc2\r\n");
  const auto result = RunProcess(QuelbBinary(), deep);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.exitStatus, 0);
  std::string expected = "hd\r\nlc 1\r\n 1 2 3 4\r\n";
  for (int k = 2; k <= 20; ++k) expected += "lc " + std::to_string(k % 6) + "\r\n 0 0 0 0\r\n";
  expected += "lc2\r\n";
  EXPECT_EQ(ReadFileBytes(deep / "TEMP.TXT"), expected);
}

// A directory in the place of either file is refused where that file is opened.
TEST(ProgramFilesTest, DirectoryOfEitherName) {
  const struct {
    const char* directory;
    CodeLocation where;
  } rows[] = {{"VKT_TEMP.TXT", Step::ReadOpen}, {"TEMP.TXT", Step::WriteOpen}};
  for (const auto& row : rows) {
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", " 1 2 3 4\r\n");
    std::filesystem::remove(dir / row.directory);
    std::filesystem::create_directory(dir / row.directory);
    const auto result = RunProcess(QuelbBinary(), dir.path());
    EXPECT_EQ(result.standardOutput, ErrorReport(Error::PathFileAccessError, row.where))
        << row.directory;
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_TRUE(std::filesystem::is_directory(dir / row.directory));
  }
}

// A device that refuses every write: the first printed line fails on it (a device
// channel writes at once), and the link stays as it was.
TEST(ProgramFilesTest, OutputLinkedToAFullDevice) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", " 1 2 3 4\r\n");
  std::filesystem::create_symlink("/dev/full", dir / "TEMP.TXT");
  const auto result = RunProcess(QuelbBinary(), dir.path());
  EXPECT_EQ(result.standardOutput, ErrorReport(Error::DeviceIoError, Step::WritePrintHeader));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "TEMP.TXT"));
}

}  // namespace
}  // namespace quelb
