// quelb-svg run as a process: its usage, and how it writes the picture.
#include "svg/command_line.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>

#include "support/process.h"
#include "svg_check.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::RunOptions;
using quelb::testing::RunProcess;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

// Two diagonals of a 4 by 4 square, from (0,0) to (4,4) and from (0,4) to (4,0). The coordinate
// lines need their leading blank and the CR LF line ends to be read as segments, so keep both when
// changing this text.
const std::string kCross = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";

// The child's working directory is the test's own, so plain names such as "view.svg" resolve there
// and come back in messages exactly as given.
quelb::testing::RunResult RunSvg(const TempDir& dir, std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return RunProcess(QUELB_SVG_BINARY, dir.path(), options);
}

// Sorted because directory iteration has no specified order; callers compare the result with a
// literal list, which also exposes a leftover temporary file.
std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CommandLineTest, WrongUsageSaysWhatIsWrongWithStatus2) {
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } rows[] = {
      {{}, "no plot script given"},
      {{"-o", "view.svg"}, "no plot script given"},
      {{"a", "b", "c"}, "at most two plot scripts can be drawn"},
      {{"a", "-o"}, "option -o needs a file name"},
      {{"a", "--output"}, "option --output needs a file name"},
      {{"a", "-o", "x.svg", "--output=y.svg"}, "more than one output file given"},
      {{"a", "--output="}, "empty output file name"},
      {{"a", "--colour"}, "unknown option --colour"},
  };
  // Each row gets a fresh directory in which "a" is a good script, so a failure comes from the
  // arguments. "b" and "c" do not exist, yet the expected complaint is about their number, not
  // about a missing file.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.problem);
    TempDir dir;
    WriteFileBytes(dir / "a", kCross);
    const auto run = RunSvg(dir, row.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError,
              std::string("quelb-svg: ") + row.problem + "\nTry 'quelb-svg --help'.\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"a"});
  }
}

TEST(CommandLineTest, HelpExplainsTheUsageAndWinsOverEverythingElse) {
  TempDir dir;
  // The second list has three inputs, which without -h would be a usage error with status 2. The
  // first element spells out its type so that the braced list after it can convert to it.
  for (const auto& arguments : {std::vector<std::string>{"--help"}, {"-h", "x", "y", "z"}}) {
    const auto run = RunSvg(dir, arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, UsageText());
    EXPECT_EQ(run.standardError, "");
  }
  // A search from position 0 finds only a prefix. The comparison above takes both sides from the
  // same text, so this line is what pins the wording.
  EXPECT_EQ(UsageText().rfind("Usage: quelb-svg INPUT [OUTPUT] [--all] [-o FILE.svg]\n", 0), 0u);
}

TEST(CommandLineTest, OptionFormsAndTheEndOfOptions) {
  const CommandLine a = ParseCommandLine({"in", "-oview.svg", "out"});
  EXPECT_EQ(a.inputs, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(a.output, "view.svg");
  // After "--" even "-o" and "-" count as inputs, while the output stays the one named before it.
  const CommandLine b = ParseCommandLine({"--output", "v.svg", "--", "-o", "-"});
  EXPECT_EQ(b.inputs, (std::vector<std::string>{"-o", "-"}));
  EXPECT_EQ(b.output, "v.svg");
}

TEST(OutputFileTest, ThePictureReplacesTheFileWholeWithUsualPermissions) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", kCross);
  WriteFileBytes(dir / "view.svg", "old picture");
#if defined(_WIN32)
  const auto run = RunSvg(dir, {"VKT_TEMP.TXT", "-o", "view.svg"});
#else
  // The child inherits the umask, so fixing it at 022 makes the expected mode 0666 & ~022 = 0644
  // whatever the caller's setting; it is put back right after the run.
  const mode_t mask = ::umask(022);
  const auto run = RunSvg(dir, {"VKT_TEMP.TXT", "-o", "view.svg"});
  ::umask(mask);
#endif
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "");
  // The old file was replaced under its own name and nothing else stayed beside it.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"VKT_TEMP.TXT", "view.svg"}));
#if !defined(_WIN32)  // Windows files have no permission bits
  struct stat info {};
  ASSERT_EQ(::stat((dir / "view.svg").c_str(), &info), 0);
  // A file created privately with mode 0600 and merely renamed into place would fail here.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
#endif
  const std::string picture = ReadFileBytes(dir / "view.svg");
  EXPECT_TRUE(testing::ParseSvg(picture).wellFormed);

  // Without -o, and with "-o -", the same picture goes to standard output.
  for (const auto& arguments :
       {std::vector<std::string>{"VKT_TEMP.TXT"}, {"VKT_TEMP.TXT", "-o", "-"}}) {
    const auto toStdout = RunSvg(dir, arguments);
    EXPECT_EQ(toStdout.exitStatus, 0);
    EXPECT_EQ(toStdout.standardOutput, picture);
  }
}

// The script itself is good, so status 1 stands for a failed write, apart from the 2 of wrong
// usage.
TEST(OutputFileTest, AnUnwritablePlaceFailsWithStatus1AndLeavesNothing) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", kCross);
  const auto run = RunSvg(dir, {"VKT_TEMP.TXT", "-o", "missing/view.svg"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardError,
            "quelb-svg: cannot write missing/view.svg: No such file or directory\n");
  fs::create_directory(dir / "view.svg");  // a directory cannot be replaced by a file
  const auto onDirectory = RunSvg(dir, {"VKT_TEMP.TXT", "-o", "view.svg"});
  EXPECT_EQ(onDirectory.exitStatus, 1);
  EXPECT_EQ(onDirectory.standardError, "quelb-svg: cannot write view.svg: Is a directory\n");
  // The directory still stands after the refused replacement, with no partial picture next to it.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"VKT_TEMP.TXT", "view.svg"}));
}

}  // namespace
}  // namespace quelb::svg
