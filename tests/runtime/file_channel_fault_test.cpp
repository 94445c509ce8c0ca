// Faults of the operating system injected over its seam: a countdown lets N calls
// through and fails the next one and every later one. After each run: the error,
// every channel closed where a write failed, and exactly the bytes that the
// operating system accepted before the fault in the file.
#include "channels/file_channel.h"
#include "support/channel_fixture.h"
#include "support/faulty_os.h"

namespace quelb {
namespace {

using testing::ChannelTest;
using testing::ErrorOf;
using testing::Open;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using testing::FaultCall;
using testing::FaultKind;
using testing::FaultyOs;
using Lines = std::vector<std::string>;

// A plan that lets countdown calls of the kinds through and fails the next one and
// every later one.
testing::FaultPlan From(int countdown, unsigned calls, FaultKind kind, ErrorWord error) {
  return {.calls = calls, .after = countdown, .always = true, .kind = kind, .error = error};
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
    FaultKind kind;
    ErrorWord error;
    ErrorWord raised;
  } rows[] = {
      {FaultKind::Error, Error::DiskFull, Error::DiskFull},
      {FaultKind::Error, Error::DeviceIoError, Error::DeviceIoError},
      {FaultKind::Error, Error::PermissionDenied, Error::PermissionDenied},
      {FaultKind::Error, Error::PathFileAccessError, Error::PathFileAccessError},
      // Short, then the retry fails.
      {FaultKind::ShortThenError, Error::DiskFull, Error::DiskFull},
      {FaultKind::ShortThenError, Error::DeviceIoError, Error::DeviceIoError},
      {FaultKind::Nothing, 0, Error::DiskFull},  // no progress must not loop
  };
  // An old file longer than the first flush is cut before it; a shorter one is
  // written over, and what the failed write leaves of it is cut off afterwards.
  for (const std::size_t oldLength : {5000, 300}) {
    for (const auto& row : rows) {
      for (int n = 0;; ++n) {
        SCOPED_TRACE(::testing::Message() << "error " << row.error << ", fault at write " << n
                                          << ", old file of " << oldLength);
        WriteFileBytes(Path("TEMP.TXT"), std::string(oldLength, 'o'));
        FaultyOs os(From(n, testing::FaultWrite, row.kind, row.error));
        const ErrorWord error = ErrorOf([] { testing::WriteLines("TEMP.TXT", kLines); });
        if (!os.journal().fired) {
          EXPECT_EQ(error, 0);
          EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), Expected());
          break;
        }
        EXPECT_EQ(error, row.raised);
        EXPECT_EQ(NextFreeFileNumber(), 1);  // the channel was closed first
        EXPECT_EQ(os.openHandles(), 0);
        EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), os.journal().written);
        if (n > 20) FAIL() << "the fault keeps firing";
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST_F(ChannelTest, ShortCountsAndInterruptionsAreRetried) {
  // Writes that store at most this many bytes a call.
  for (const std::size_t maxChunk : {100, 7}) {
    WriteFileBytes(Path("TEMP.TXT"), "old");
    FaultyOs os({.maxChunk = maxChunk});
    EXPECT_EQ(ErrorOf([] { testing::WriteLines("TEMP.TXT", kLines); }), 0);
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), Expected()) << maxChunk;
  }
  // Every open, read, write, seek, cut and full path is interrupted once and simply
  // made again.
  FaultyOs os(From(0,
                   testing::FaultOpen | testing::FaultRead | testing::FaultWrite |
                       testing::FaultSeek | testing::FaultTruncate | testing::FaultFullPath,
                   FaultKind::Interrupted, 0));
  WriteFileBytes(Path("TEMP.TXT"), "old bytes, longer than any line");
  testing::WriteLines("TEMP.TXT", kLines);
  EXPECT_EQ(testing::ReadAllLines("TEMP.TXT"), kLines);
  EXPECT_TRUE(os.journal().fired);
}

TEST_F(ChannelTest, RefusedReads) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += std::string(30, 'r') + "\r\n";
  WriteFileBytes(Path("VKT_TEMP.TXT"), bytes);
  for (const ErrorWord error : {Error::DeviceIoError, Error::PathFileAccessError}) {
    for (int n = 0; n < 3; ++n) {  // the first, second and third buffer
      FaultyOs os(From(n, testing::FaultRead, FaultKind::Error, error));
      Lines lines;
      EXPECT_EQ(ErrorOf([&] { lines = testing::ReadAllLines("VKT_TEMP.TXT"); }), error)
          << error << " at read " << n;
      CloseAllFiles();
      EXPECT_EQ(NextFreeFileNumber(), 1);
      EXPECT_EQ(os.openHandles(), 0);
    }
  }
}

// A refused open leaves nothing open and no file made; the error is the seam's.
TEST_F(ChannelTest, RefusedOpens) {
  WriteFileBytes(Path("VKT_TEMP.TXT"), "x");
  const struct {
    std::uint16_t mode;
    unsigned call;
    ErrorWord error;
  } rows[] = {
      {ModeInput, testing::FaultOpen, Error::TooManyFiles},
      {ModeOutput, testing::FaultOpen, Error::TooManyFiles},
      {ModeInput, testing::FaultOpen, Error::PermissionDenied},
      {ModeOutput, testing::FaultOpen, Error::PathFileAccessError},
      {ModeInput, testing::FaultOpen, Error::FileNotFound},
  };
  for (const auto& row : rows) {
    FaultyOs os(From(0, row.call, FaultKind::Error, row.error));
    EXPECT_EQ(ErrorOf([&] { Open(row.mode == ModeInput ? "VKT_TEMP.TXT" : "TEMP.TXT", row.mode); }),
              row.error)
        << "error " << row.error << " mode " << row.mode;
    EXPECT_EQ(NextFreeFileNumber(), 1);
    EXPECT_EQ(os.openHandles(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("TEMP.TXT")));
}

// The full path is asked for only when another disk channel is open, and a host
// that cannot give it (a current directory deeper than it can name) fails nothing:
// the same-file check compares the files themselves.
TEST_F(ChannelTest, AFullPathTheHostCannotGiveFallsBackToTheFilesThemselves) {
  WriteFileBytes(Path("F.TXT"), "f\r\n");
  WriteFileBytes(Path("G.TXT"), "g\r\n");
  FaultyOs os(From(0, testing::FaultFullPath, FaultKind::Error, Error::DeviceUnavailable));
  EXPECT_EQ(testing::ReadAllLines("F.TXT"), Lines{"f"});
  testing::WriteLines("NEW.TXT", {"new"});
  EXPECT_FALSE(os.journal().fired) << "a full path asked for with no other channel open";

  const std::int16_t open = Open("F.TXT", ModeOutput);
  const struct {
    const char* name;
    std::uint16_t mode;
    ErrorWord error;
  } rows[] = {
      {"F.TXT", ModeInput, Error::FileAlreadyOpen},
      {"./F.TXT", ModeOutput, Error::FileAlreadyOpen},
      {"SUB/../F.TXT", ModeInput, Error::FileAlreadyOpen},
      {"G.TXT", ModeInput, 0},
      {"OTHER.TXT", ModeOutput, 0},
  };
  for (const auto& row : rows) {
    os.Arm(From(0, testing::FaultFullPath, FaultKind::Error, Error::DeviceUnavailable));
    EXPECT_EQ(ErrorOf([&] { testing::Close(Open(row.name, row.mode)); }), row.error) << row.name;
    EXPECT_TRUE(os.journal().fired) << row.name;
    EXPECT_EQ(NextFreeFileNumber(), open + 1) << row.name;
  }
}

// A failed write over a shorter old file is followed by a cut of what the old file
// held behind the stored bytes. When the disk refuses that cut too, old bytes stay
// behind the new ones: the cut's failure is reported, not the write's.
TEST_F(ChannelTest, ARefusedCutAfterAFailedWriteIsReported) {
  const std::string old(300, 'o');
  // The first write stores 171 bytes, the second nothing, which the channel takes
  // for a full disk; the cut then fails with the plan's error.
  for (const ErrorWord cutError : {Error::DeviceIoError, Error::PathFileAccessError}) {
    WriteFileBytes(Path("TEMP.TXT"), old);
    testing::FaultPlan plan =
        From(1, testing::FaultWrite | testing::FaultTruncate, FaultKind::Nothing, cutError);
    plan.maxChunk = 171;
    FaultyOs os(plan);
    EXPECT_EQ(ErrorOf([] { testing::WriteLines("TEMP.TXT", kLines); }), cutError);
    EXPECT_EQ(NextFreeFileNumber(), 1);
    EXPECT_EQ(os.openHandles(), 0);
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), Expected().substr(0, 171) + old.substr(171));
  }
}

TEST_F(ChannelTest, FailuresWhileClosingReleaseTheChannel) {
  const std::string longer = "old bytes, longer than the new";
  const struct {
    unsigned call;
    ErrorWord error;
    std::string old;
    std::string left;  // the file afterwards
  } rows[] = {
      // Cutting fails: nothing written, the old bytes stay.
      {testing::FaultTruncate, Error::DeviceIoError, longer, longer},
      {testing::FaultTruncate, Error::PathFileAccessError, longer, longer},
      // Moving to the end or closing fails after everything was written; the handle
      // is really closed, the failure reported anyway.
      {testing::FaultSeek, Error::DeviceIoError, longer, "new\r\n"},
      {testing::FaultSeek, Error::PathFileAccessError, "old", "new\r\n"},
      {testing::FaultClose, Error::DeviceIoError, longer, "new\r\n"},
      {testing::FaultClose, Error::DiskFull, "old", "new\r\n"},
  };
  for (const auto& row : rows) {
    WriteFileBytes(Path("TEMP.TXT"), row.old);
    FaultyOs os;
    const std::int16_t number = Open("TEMP.TXT", ModeOutput);
    testing::PrintLines(number, {"new"});
    os.Arm(From(0, row.call, FaultKind::Error, row.error));
    EXPECT_EQ(ErrorOf([&] { testing::Close(number); }), row.error) << row.call << " " << row.error;
    EXPECT_EQ(NextFreeFileNumber(), 1) << row.call;
    EXPECT_EQ(os.openHandles(), 0) << row.call;
    EXPECT_EQ(os.journal().reclosed, 0) << row.call;
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), row.left) << row.call << " " << row.error;
  }
}

// An old file no longer than what the first flush writes is written over, not cut:
// a cut that the host would refuse is never asked for.
TEST_F(ChannelTest, AnOldFileNoLongerThanTheFirstFlushIsNotCut) {
  for (const std::string old : {"", "old", "new\r\n"}) {
    WriteFileBytes(Path("TEMP.TXT"), old);
    FaultyOs os(From(0, testing::FaultTruncate, FaultKind::Error, Error::DeviceIoError));
    EXPECT_EQ(ErrorOf([] { testing::WriteLines("TEMP.TXT", {"new"}); }), 0) << old;
    EXPECT_FALSE(os.journal().fired) << old;
    EXPECT_EQ(ReadFileBytes(Path("TEMP.TXT")), "new\r\n");
  }
}

TEST_F(ChannelTest, CloseAllFilesAgainClosesTheRestAfterAFailure) {
  FaultyOs os;
  const std::int16_t first = Open("A.TXT", ModeOutput);
  const std::int16_t second = Open("B.TXT", ModeOutput);
  testing::PrintLines(first, {"a"});
  testing::PrintLines(second, {"b"});
  // Only the first flush fails; every later one too.
  os.Arm(From(0, testing::FaultWrite, FaultKind::Error, Error::DiskFull));
  EXPECT_EQ(ErrorOf(CloseAllFiles), Error::DiskFull);
  os.Arm({});
  EXPECT_EQ(NextFreeFileNumber(), first);  // released
  EXPECT_EQ(ErrorOf(CloseAllFiles), 0);
  EXPECT_EQ(NextFreeFileNumber(), 1);
  EXPECT_EQ(os.openHandles(), 0);
  EXPECT_EQ(ReadFileBytes(Path("A.TXT")), "");
  EXPECT_EQ(ReadFileBytes(Path("B.TXT")), "b\r\n");
  (void)second;
}

// On a character device every refused transfer is a device fault, whatever the
// host said.
TEST_F(ChannelTest, RefusedTransfersOnADeviceAreDeviceFaults) {
  FaultyOs os;
  const std::int16_t number = NextFreeFileNumber();
  // The null device of the host, opened through the seam like any name.
  if (ErrorOf([&] { OpenFile(TextString(testing::NullDeviceName()), number, -1, ModeOutput); }) !=
      0) {
    GTEST_SKIP() << "no null device";
  }
  os.Arm(From(0, testing::FaultWrite, FaultKind::Error, Error::DiskFull));
  EXPECT_EQ(ErrorOf([&] { testing::PrintLines(number, {"x"}); }), Error::DeviceIoError);
  EXPECT_EQ(NextFreeFileNumber(), 1);
}

}  // namespace
}  // namespace quelb
