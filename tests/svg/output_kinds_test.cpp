// quelb-svg run as a process, writing to each kind of file that -o can name: a
// regular file is replaced whole (through a symbolic link, the file the link leads
// to), while a named pipe, a device and an open descriptor are written as they
// are, never replaced; and the partial files a killed run leaves are cleared. On
// Windows, a device name.
#if !defined(_WIN32)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/process.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

const std::string kCross = "hd\r\nlc1\r\n 0 0 4 4\r\nlc2\r\n 0 4 4 0\r\nlc2\r\n";

RunResult RunSvg(const TempDir& dir, const std::vector<std::string>& arguments) {
  return RunProcess(QUELB_SVG_BINARY, dir.path(), {.arguments = arguments});
}

// The picture of in.txt in dir, as standard output gets it.
std::string Picture(const TempDir& dir) {
  const RunResult run = RunSvg(dir, {"in.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return run.standardOutput;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat LinkStatus(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(OutputKindsTest, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
  const struct {
    const char* what;
    const char* linkTarget;  // as the link holds it
    const char* file;        // the file it leads to, from the folder
    bool exists;
  } rows[] = {
      {"to a file in a folder", "sub/view.svg", "sub/view.svg", true},
      {"to a file in a folder, through a second link", "sub/../hop.svg", "sub/view.svg", true},
      {"to a file not made yet", "sub/new.svg", "sub/new.svg", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    WriteFileBytes(dir / "in.txt", kCross);
    fs::create_directory(dir / "sub");
    fs::create_symlink("sub/view.svg", dir / "hop.svg");
    if (row.exists) WriteFileBytes(dir / row.file, "old picture");
    fs::create_symlink(row.linkTarget, dir / "link.svg");
    const RunResult run = RunSvg(dir, {"in.txt", "-o", "link.svg"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(S_ISLNK(LinkStatus(dir / "link.svg").st_mode));
    EXPECT_EQ(fs::read_symlink(dir / "link.svg"), row.linkTarget);
    EXPECT_EQ(ReadFileBytes(dir / row.file), Picture(dir));
    EXPECT_TRUE(S_ISLNK(LinkStatus(dir / "hop.svg").st_mode));
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{"hop.svg", "in.txt", "link.svg", "sub"}));
    EXPECT_EQ(Entries(dir / "sub"), std::vector<std::string>{fs::path(row.file).filename()});
  }
}

// A named pipe in the folder, held open for reading and writing by the test (so that
// neither side waits for the other), gets the picture; the pipe stays a pipe.
TEST(OutputKindsTest, ANamedPipeGetsThePictureAndStaysAPipe) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", kCross);
  ASSERT_EQ(::mkfifo((dir / "view.svg").c_str(), 0600), 0);
  const int pipe = ::open((dir / "view.svg").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  const RunResult run = RunSvg(dir, {"in.txt", "-o", "view.svg"});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  std::string got(1 << 16, '\0');
  const ssize_t n = ::read(pipe, got.data(), got.size());
  ::close(pipe);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(got, Picture(dir));
  EXPECT_TRUE(S_ISFIFO(LinkStatus(dir / "view.svg").st_mode));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"in.txt", "view.svg"}));
}

// The names of an open descriptor write on it where it stands: after what the shell
// wrote before, into a file that is not replaced.
TEST(OutputKindsTest, DescriptorNamesWriteOnTheDescriptor) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", kCross);
  const std::string picture = Picture(dir);
  const struct {
    const char* name;
    bool standardOutput;
  } rows[] = {{"/dev/stdout", true}, {"/proc/self/fd/1", true}, {"/dev/fd/3", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string script = "{ printf 'before\\n'; exec 3>&1; exec " QUELB_SVG_BINARY
                               " in.txt -o " +
                               std::string(row.name) + "; } > out.svg";
    const RunResult run = RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", script}});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(ReadFileBytes(dir / "out.svg"), "before\n" + picture);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"in.txt", "out.svg"}));
    if (row.standardOutput) {
      EXPECT_EQ(RunSvg(dir, {"in.txt", "-o", row.name}).standardOutput, picture);
    }
  }
}

// A device is written, never replaced. A named pipe first, written by the same rule:
// only when that works is the system's own null device tried.
TEST(OutputKindsTest, TheNullDeviceStaysTheNullDevice) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", kCross);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const int pipe = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(RunSvg(dir, {"in.txt", "-o", "pipe"}).exitStatus, 0);
  ::close(pipe);
  ASSERT_TRUE(S_ISFIFO(LinkStatus(dir / "pipe").st_mode));

  const struct stat before = LinkStatus("/dev/null");
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  const RunResult run = RunSvg(dir, {"in.txt", "-o", "/dev/null"});
  const struct stat after = LinkStatus("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput + run.standardError, "");
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A run that was killed while it wrote leaves its partial file; the next run to the
// same file removes it, and nothing else: no file of a process that still runs, of
// another target, of another form of name, or that is not a regular file.
TEST(OutputKindsTest, TheNextRunRemovesOnlyPartialFilesOfEndedRuns) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", kCross);
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(getpid());
  const std::string stale = ".view.svg.quelb-svg-" + ended + ".partial";
  WriteFileBytes(dir / stale, "half a picture");
  const std::vector<std::string> kept = {
      ".other.svg.quelb-svg-" + ended + ".partial", ".view.svg.quelb-svg-" + running + ".partial",
      ".view.svg.quelb-svg-0" + ended + ".partial", ".view.svg.quelb-svg-" + ended + ".partial~",
      ".view.svg.quelb-svg-" + ended + "x.partial", "view.svg.quelb-svg-" + ended + ".partial",
  };
  for (const std::string& name : kept) WriteFileBytes(dir / name, "not ours");
  fs::create_directory(dir / "sub");
  fs::create_directory(dir / "sub" / stale);
  WriteFileBytes(dir / "elsewhere", "kept");
  fs::create_symlink("elsewhere", dir / "sub" / (".v.svg.quelb-svg-" + ended + ".partial"));

  ASSERT_EQ(RunSvg(dir, {"in.txt", "-o", "view.svg"}).exitStatus, 0);
  ASSERT_EQ(RunSvg(dir, {"in.txt", "-o", "sub/view.svg"}).exitStatus, 0);
  ASSERT_EQ(RunSvg(dir, {"in.txt", "-o", "sub/v.svg"}).exitStatus, 0);
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"elsewhere", "in.txt", "sub", "view.svg"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.path()), expected);
  for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes(dir / name), "not ours");
  EXPECT_TRUE(fs::is_directory(dir / "sub" / stale));
  EXPECT_TRUE(fs::is_symlink(dir / "sub" / (".v.svg.quelb-svg-" + ended + ".partial")));
  EXPECT_EQ(ReadFileBytes(dir / "elsewhere"), "kept");
}

}  // namespace
}  // namespace quelb::svg

#else
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::RunProcess;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

// A device name is written through, never replaced, in any case and in a folder.
TEST(OutputKindsTest, TheNullDeviceIsWrittenNotReplaced) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", "hd\r\n 0 0 4 4\r\n 0 4 4 0\r\n");
  for (const char* name : {"NUL", "nul", ".\\NUL"}) {
    SCOPED_TRACE(name);
    const auto run =
        RunProcess(QUELB_SVG_BINARY, dir.path(), {.arguments = {"in.txt", "-o", name}});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput + run.standardError, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace quelb::svg

#endif  // !_WIN32
