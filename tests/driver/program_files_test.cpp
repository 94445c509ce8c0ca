// The whole program and its two files as a user meets them: any current directory,
// an output that is a character device, and either file a named pipe.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "driver/program_steps.h"
#include "errors/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// The program's rules apply to its own two names only: a current directory with a
// long path whose components hold points and plus signs changes nothing. (Windows
// names cannot hold '|', and a current directory there stays below 260 characters.)
#if defined(_WIN32)
constexpr const char* kOddComponent = "[1],(2)";
constexpr int kRepeats = 2;
#else
constexpr const char* kOddComponent = "[1],|2|";
constexpr int kRepeats = 3;
#endif
TEST(ProgramFilesTest, AnyCurrentDirectoryWorks) {
  TempDir dir;
  std::filesystem::path deep = dir.path();
  for (const char* component : {".cache", "a.b.c", "x+y", "long name with blanks;and=more",
                                "0123456789.0123456789.0123456789", kOddComponent}) {
    for (int i = 0; i < kRepeats; ++i) deep /= component;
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

#if !defined(_WIN32)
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

// Feeds bytes into a named pipe from a thread: the program's open of it waits for a
// writer. The bytes go in two writes, the first ending inside a line end (after a
// carriage return), so the reader meets the line feed in a later read.
class PipeFeeder {
 public:
  PipeFeeder(const std::filesystem::path& pipe, std::string bytes)
      : thread_([this, pipe, bytes = std::move(bytes)] { Feed(pipe, bytes); }) {}
  // Waits for the thread; a program that never opened the pipe is stood in for.
  ~PipeFeeder() {
    done_ = true;
    thread_.join();
  }

 private:
  void Feed(const std::filesystem::path& pipe, const std::string& bytes) {
    int fd;
    // Non-blocking opens until the program is there to read, or gave up.
    while ((fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
      if (done_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::size_t cut = bytes.find('\r', bytes.size() / 2) + 1;
    if (::write(fd, bytes.data(), cut) == static_cast<ssize_t>(cut)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (::write(fd, bytes.data() + cut, bytes.size() - cut) < 0) ADD_FAILURE() << "write";
    }
    ::close(fd);
  }

  std::atomic<bool> done_ = false;
  std::thread thread_;
};

// A named pipe is no character device: a drawing piped in reads as the file does
// (the line feed after each carriage return belongs to its line end), and the plot
// script written into a pipe arrives whole.
TEST(ProgramFilesTest, EitherFileANamedPipe) {
  const std::filesystem::path examples = std::filesystem::path(QUELB_SOURCE_DIR) / "examples";
  const std::string drawing = ReadFileBytes(examples / "VKT_TEMP.TXT");
  const std::string expected = ReadFileBytes(examples / "TEMP.TXT");
  for (const bool pipedOutput : {false, true}) {
    SCOPED_TRACE(pipedOutput ? "both piped" : "input piped");
    // A program that stopped reading must not end the test by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "VKT_TEMP.TXT").c_str(), 0600), 0);
    int reader = -1;
    if (pipedOutput) {
      ASSERT_EQ(::mkfifo((dir / "TEMP.TXT").c_str(), 0600), 0);
      // Open first, so the program's open finds its reader; the 42 lines fit into
      // the pipe, so they are read after the run.
      reader = ::open((dir / "TEMP.TXT").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
    }
    testing::RunResult result;
    {
      PipeFeeder feeder(dir / "VKT_TEMP.TXT", drawing);
      result = RunProcess(QuelbBinary(), dir.path());
    }
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.exitStatus, 0);
    std::string output;
    if (pipedOutput) {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(reader, buffer, sizeof buffer)) > 0) output.append(buffer, n);
      ::close(reader);
    } else {
      output = ReadFileBytes(dir / "TEMP.TXT");
    }
    EXPECT_EQ(output, expected);
  }
}

#else
TEST(ProgramFilesTest, PosixFilesNotOnWindows) {
  GTEST_SKIP() << "/dev/full and named pipes are POSIX cases";
}
#endif

}  // namespace
}  // namespace quelb
