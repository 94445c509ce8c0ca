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

#include "os/os_layer.h"
#include "support/process.h"
#include "svg/output_file.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

int writeCalls = 0;

using WriteSome = std::ptrdiff_t (*)(OsHandle, const void*, std::size_t, int&);

// Stores nothing and reports nothing, as a broken file system may.
std::ptrdiff_t WriteNothing(OsHandle, const void*, std::size_t, int&) {
  ++writeCalls;
  return 0;
}
// Takes three bytes at a time (and drops them), then fails with an input/output error.
std::ptrdiff_t ShortThenFail(OsHandle, const void*, std::size_t count, int& error) {
  if (++writeCalls > 2) {
    error = EIO;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(count < 3 ? count : 3);
}

// The host's own writeSome, which the replacements below may call on.
WriteSome hostWriteSome = nullptr;

// The writers' writes go through the seam's writeSome, which each test may replace.
class OutputWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOutputFileCalls();
    hostWriteSome = Os().writeSome;
    writeCalls = 0;
  }
  void TearDown() override { Os().writeSome = hostWriteSome; }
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
    WriteSome write;
    int error;
    int calls;
  } rows[] = {{WriteNothing, ENOSPC, 1}, {ShortThenFail, EIO, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    TempDir dir;
    WriteFileBytes(dir / "view.svg", "old picture");
    writeCalls = 0;
    Os().writeSome = row.write;
    EXPECT_EQ(ErrnoOf([&] { WriteOutputFile((dir / "view.svg").string(), "<svg>new</svg>"); }),
              row.error);
    EXPECT_EQ(writeCalls, row.calls);
    writeCalls = 0;
    EXPECT_EQ(ErrnoOf([] { WriteStandardOutput("<svg>new</svg>"); }), row.error);
    EXPECT_EQ(writeCalls, row.calls);
    Os().writeSome = hostWriteSome;
    EXPECT_EQ(ReadFileBytes(dir / "view.svg"), "old picture");
    // The temporary file is gone with the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// Writes the bytes and then asks for this process to be ended by SIGTERM.
std::ptrdiff_t WriteThenTerminate(OsHandle handle, const void* bytes, std::size_t count,
                                  int& error) {
  const std::ptrdiff_t written = hostWriteSome(handle, bytes, count, error);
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
        Os().writeSome = WriteThenTerminate;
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
