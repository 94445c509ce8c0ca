// quelb-svg's POSIX writer under writes that fail: it ends with the error of the
// failing write and never repeats a write that stores nothing; and under a kill
// while it writes, which removes the partial file.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/process.h"
#include "svg/output_file.h"
#include "svg/output_file_posix.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

int writeCalls = 0;

// Stores nothing and reports nothing, as a broken file system may.
ssize_t WriteNothing(int, const void*, std::size_t) {
  ++writeCalls;
  return 0;
}
// Takes three bytes at a time (and drops them), then fails with an input/output error.
ssize_t ShortThenFail(int, const void*, std::size_t count) {
  if (++writeCalls > 2) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(count < 3 ? count : 3);
}

class OutputWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { writeCalls = 0; }
  void TearDown() override { writeCall = ::write; }
};

// The error number that f's std::system_error carries, or 0 when it throws none.
template <typename F>
int ErrnoOf(F f) {
  try {
    f();
  } catch (const std::system_error& error) {
    return error.code().value();
  }
  return 0;
}

TEST_F(OutputWriterTest, FailingWritesEndWithTheirErrorAndLeaveTheOldFile) {
  const struct {
    ssize_t (*write)(int, const void*, std::size_t);
    int error;
    int calls;
  } rows[] = {{WriteNothing, ENOSPC, 1}, {ShortThenFail, EIO, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    TempDir dir;
    WriteFileBytes(dir / "view.svg", "old picture");
    writeCalls = 0;
    writeCall = row.write;
    EXPECT_EQ(ErrnoOf([&] { WriteOutputFile((dir / "view.svg").string(), "<svg>new</svg>"); }),
              row.error);
    EXPECT_EQ(writeCalls, row.calls);
    writeCalls = 0;
    EXPECT_EQ(ErrnoOf([] { WriteStandardOutput("<svg>new</svg>"); }), row.error);
    EXPECT_EQ(writeCalls, row.calls);
    writeCall = ::write;
    EXPECT_EQ(ReadFileBytes(dir / "view.svg"), "old picture");
    // The temporary file is gone with the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// Writes the bytes and then asks for this process to be ended by SIGTERM.
ssize_t WriteThenTerminate(int fd, const void* bytes, std::size_t count) {
  const ssize_t written = ::write(fd, bytes, count);
  ::raise(SIGTERM);
  return written;
}

TEST_F(OutputWriterTest, AKillWhileWritingRemovesThePartialFile) {
  struct sigaction terminate {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &terminate), 0);
  if (terminate.sa_handler == SIG_IGN) GTEST_SKIP() << "SIGTERM is ignored here";
  TempDir dir;
  WriteFileBytes(dir / "view.svg", "old picture");
  EXPECT_EXIT(
      {
        writeCall = WriteThenTerminate;
        WriteOutputFile((dir / "view.svg").string(), "<svg>new</svg>");
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(ReadFileBytes(dir / "view.svg"), "old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quelb::svg

#endif  // !_WIN32
