// Faults of the operating system injected through its table: a countdown lets N
// calls through and fails the next one and every later one. After each run: the
// error, every channel closed where a write failed, and exactly the bytes that the
// operating system accepted before the fault in the file.
#include <cerrno>

#include "runtime/file_channel.h"
#include "support/channel_fixture.h"

namespace quelb {
namespace {

using testing::ChannelTest;
using testing::ErrorOf;
using testing::Open;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using Lines = std::vector<std::string>;

enum class Failure {
  Error,       // -1 with the errno value
  ShortCount,  // half the bytes stored, later calls fail with the errno value
  Nothing,     // 0 bytes stored and no error
};

struct Fault {
  int countdown = -1;  // calls let through before the fault; -1: never
  Failure failure = Failure::Error;
  int err = 0;
  int maxChunk = 0;  // when > 0, every write stores at most this many bytes
  bool fired = false;
  std::string accepted;  // what the real write took
};
Fault fault;

// Whether this call fails: the countdown reached 0 now or before.
bool Fires() {
  if (fault.fired) return true;
  if (fault.countdown < 0 || fault.countdown-- > 0) return false;
  fault.fired = true;
  return true;
}

ssize_t RealWrite(int fd, const void* buffer, std::size_t count) {
  const ssize_t n = RealOs().write(fd, buffer, count);
  if (n > 0) fault.accepted.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
  return n;
}

ssize_t FaultyWrite(int fd, const void* buffer, std::size_t count) {
  if (fault.maxChunk > 0 && count > static_cast<std::size_t>(fault.maxChunk)) {
    count = static_cast<std::size_t>(fault.maxChunk);
  }
  const bool first = !fault.fired;
  if (!Fires()) return RealWrite(fd, buffer, count);
  if (fault.failure == Failure::ShortCount && first && count > 1) {
    return RealWrite(fd, buffer, count / 2);
  }
  if (fault.failure == Failure::Nothing) return 0;
  errno = fault.err;
  return -1;
}

ssize_t FaultyRead(int fd, void* buffer, std::size_t count) {
  if (!Fires()) return RealOs().read(fd, buffer, count);
  errno = fault.err;
  return -1;
}

template <typename Result, typename... Args>
Result Refuse(Args...) {
  errno = fault.err;
  return static_cast<Result>(-1);
}

char* RefuseDirectory(char*, std::size_t) {
  errno = fault.err;
  return nullptr;
}

void Arm(int countdown, Failure failure, int err) {
  fault = Fault{};
  fault.countdown = countdown;
  fault.failure = failure;
  fault.err = err;
}

// The output of the writing phase in miniature: an existing longer file replaced by
// lines that fill several buffers, one of them longer than a buffer (written directly).
const Lines kLines = {"hd", std::string(700, 'a'), "lc 1", std::string(1300, 'b'), "lc2"};
std::string Expected() {
  std::string bytes;
  for (const auto& line : kLines) bytes += line + "\r\n";
  return bytes;
}

TEST_F(ChannelTest, FailedWritesKeepExactlyTheAcceptedBytes) {
  const struct {
    Failure failure;
    int err;
    ErrorWord error;
  } rows[] = {
      {Failure::Error, ENOSPC, Error::DiskFull},
      {Failure::Error, EDQUOT, Error::DiskFull},
      {Failure::Error, EFBIG, Error::DiskFull},  // a file-size limit
      {Failure::Error, EIO, Error::DeviceIoError},
      {Failure::Error, EROFS, Error::PermissionDenied},
      {Failure::Error, EAGAIN, Error::PermissionDenied},  // a mandatory lock
      {Failure::Error, EBADF, Error::PathFileAccessError},
      {Failure::Error, EINVAL, Error::PathFileAccessError},
      {Failure::ShortCount, ENOSPC, Error::DiskFull},  // short, then the retry fails
      {Failure::ShortCount, EIO, Error::DeviceIoError},
      {Failure::Nothing, 0, Error::DiskFull},  // no progress must not loop
  };
  for (const auto& row : rows) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE(::testing::Message() << "errno " << row.err << ", fault at write " << n);
      WriteFileBytes(Path("TEMP.TXT"), std::string(5000, 'o'));
      Arm(n, row.failure, row.err);
      Os().write = FaultyWrite;
      const ErrorWord error = ErrorOf([] { testing::WriteLines("TEMP.TXT", kLines); });
      Os() = RealOs();
      if (!fault.fired) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), Expected());
        break;
      }
      EXPECT_EQ(error, row.error);
      EXPECT_EQ(NextFreeFileNumber(), 1);  // the channel was closed first
      EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), fault.accepted);
      if (n > 20) FAIL() << "the fault keeps firing";
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(ChannelTest, ShortCountsAndInterruptionsAreRetried) {
  // Writes that store at most this many bytes a call.
  for (const int maxChunk : {100, 7}) {
    WriteFileBytes(Path("TEMP.TXT"), "old");
    Arm(-1, Failure::Error, 0);
    fault.maxChunk = maxChunk;
    Os().write = FaultyWrite;
    EXPECT_EQ(ErrorOf([] { testing::WriteLines("TEMP.TXT", kLines); }), 0);
    Os() = RealOs();
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), Expected()) << maxChunk;
  }
  // An interrupted write, read and open are simply made again.
  static int interruptions;
  interruptions = 0;
  Os().write = [](int fd, const void* buffer, std::size_t count) -> ssize_t {
    if (interruptions++ % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    return RealOs().write(fd, buffer, count);
  };
  Os().read = [](int fd, void* buffer, std::size_t count) -> ssize_t {
    if (interruptions++ % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    return RealOs().read(fd, buffer, count);
  };
  Os().open = [](const char* path, int flags, mode_t mode) -> int {
    if (interruptions++ % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    return RealOs().open(path, flags, mode);
  };
  testing::WriteLines("TEMP.TXT", kLines);
  EXPECT_EQ(testing::ReadAllLines("TEMP.TXT"), kLines);
}

TEST_F(ChannelTest, RefusedReads) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += std::string(30, 'r') + "\r\n";
  WriteFileBytes(Path("VKT_TEMP.TXT"), bytes);
  const struct {
    int err;
    ErrorWord error;
  } rows[] = {{EIO, Error::DeviceIoError},
              {EBADF, Error::PathFileAccessError},
              {EISDIR, Error::PathFileAccessError}};
  for (const auto& row : rows) {
    for (int n = 0; n < 3; ++n) {  // the first, second and third buffer
      Arm(n, Failure::Error, row.err);
      Os().read = FaultyRead;
      Lines lines;
      EXPECT_EQ(ErrorOf([&] { lines = testing::ReadAllLines("VKT_TEMP.TXT"); }), row.error)
          << row.err << " at read " << n;
      Os() = RealOs();
      CloseAllFiles();
      EXPECT_EQ(NextFreeFileNumber(), 1);
    }
  }
}

TEST_F(ChannelTest, RefusedOpens) {
  WriteFileBytes(Path("VKT_TEMP.TXT"), "x");
  const struct {
    std::uint16_t mode;
    int err;
    ErrorWord error;
  } rows[] = {
      {ModeInput, EMFILE, Error::TooManyFiles},  // no handle free
      {ModeOutput, EMFILE, Error::TooManyFiles},
      {ModeInput, ENFILE, Error::TooManyFiles},
      {ModeOutput, ENOSPC, Error::TooManyFiles},  // no room for the new entry
      {ModeOutput, EDQUOT, Error::TooManyFiles},
      {ModeInput, EACCES, Error::PathFileAccessError},
      {ModeOutput, EACCES, Error::PathFileAccessError},
      {ModeOutput, EPERM, Error::PathFileAccessError},
      {ModeInput, EROFS, Error::PermissionDenied},
      {ModeOutput, EROFS, Error::PermissionDenied},
      {ModeOutput, ETXTBSY, Error::PermissionDenied},
      {ModeInput, EBUSY, Error::PermissionDenied},
      {ModeInput, EIO, Error::DeviceIoError},
      {ModeOutput, EIO, Error::DeviceIoError},
      {ModeInput, ELOOP, Error::FileNotFound},  // anything else
      {ModeOutput, ELOOP, Error::TooManyFiles},
  };
  for (const auto& row : rows) {
    Arm(0, Failure::Error, row.err);
    Os().open = Refuse<int, const char*, int, mode_t>;
    EXPECT_EQ(ErrorOf([&] { Open(row.mode == ModeInput ? "VKT_TEMP.TXT" : "TEMP.TXT", row.mode); }),
              row.error)
        << "errno " << row.err << " mode " << row.mode;
    Os() = RealOs();
    EXPECT_EQ(NextFreeFileNumber(), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("TEMP.TXT")));

  const struct {
    int err;
    ErrorWord error;
  } directoryRows[] = {{ENOENT, Error::PathNotFound}, {EACCES, Error::DeviceUnavailable}};
  for (const auto& row : directoryRows) {
    Arm(0, Failure::Error, row.err);
    Os().getcwd = RefuseDirectory;
    EXPECT_EQ(ErrorOf([] { Open("VKT_TEMP.TXT", ModeInput); }), row.error) << row.err;
    Os() = RealOs();
  }
}

TEST_F(ChannelTest, FailuresWhileClosingReleaseTheChannel) {
  const struct {
    const char* call;
    int err;
    ErrorWord error;
    const char* left;  // the file afterwards
  } rows[] = {
      // Cutting fails: nothing written, the old bytes stay.
      {"ftruncate", EIO, Error::DeviceIoError, "old"},
      {"ftruncate", EINVAL, Error::PathFileAccessError, "old"},
      // Moving to the end or closing fails after everything was written.
      {"lseek", EIO, Error::DeviceIoError, "new\r\n"},
      {"lseek", ESPIPE, Error::PathFileAccessError, "new\r\n"},
      {"close", EIO, Error::DeviceIoError, "new\r\n"},
      {"close", ENOSPC, Error::DiskFull, "new\r\n"},
      {"close", EDQUOT, Error::DiskFull, "new\r\n"},
  };
  for (const auto& row : rows) {
    WriteFileBytes(Path("TEMP.TXT"), "old");
    const std::int16_t number = Open("TEMP.TXT", ModeOutput);
    testing::PrintLines(number, {"new"});
    Arm(0, Failure::Error, row.err);
    const std::string call = row.call;
    if (call == "ftruncate") Os().ftruncate = Refuse<int, int, off_t>;
    if (call == "lseek") Os().lseek = Refuse<off_t, int, off_t, int>;
    // The handle is really closed, the failure reported anyway.
    if (call == "close") {
      Os().close = [](int fd) {
        RealOs().close(fd);
        errno = fault.err;
        return -1;
      };
    }
    EXPECT_EQ(ErrorOf([&] { testing::Close(number); }), row.error) << row.call << " " << row.err;
    Os() = RealOs();
    EXPECT_EQ(NextFreeFileNumber(), 1) << row.call;
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), row.left) << row.call << " " << row.err;
  }
}

TEST_F(ChannelTest, CloseAllFilesAgainClosesTheRestAfterAFailure) {
  const std::int16_t first = Open("A.TXT", ModeOutput);
  const std::int16_t second = Open("B.TXT", ModeOutput);
  testing::PrintLines(first, {"a"});
  testing::PrintLines(second, {"b"});
  Arm(0, Failure::Error, ENOSPC);
  Os().write = FaultyWrite;  // only the first flush fails; every later one too
  EXPECT_EQ(ErrorOf(CloseAllFiles), Error::DiskFull);
  Os() = RealOs();
  EXPECT_EQ(NextFreeFileNumber(), first);  // released
  EXPECT_EQ(ErrorOf(CloseAllFiles), 0);
  EXPECT_EQ(NextFreeFileNumber(), 1);
  EXPECT_EQ(ReadFileBytes(Path("A.TXT")), "");
  EXPECT_EQ(ReadFileBytes(Path("B.TXT")), "b\r\n");
  (void)second;
}

}  // namespace
}  // namespace quelb
