// quelb-check's summary held against quelb itself: on the same file, the report it
// predicts is the one quelb prints, the status matches, its segment count fits the
// records quelb wrote (the pieces first, zeros after them), and the length it gives
// TEMP.TXT is the length quelb wrote. The same in the set-ups where the writing of
// TEMP.TXT fails (a folder of that name, a device, a lock, a read-only mount, no
// permission), with quelb-check's whole output in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "check_fixtures.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

using quelb::testing::ReadFileBytes;
using quelb::testing::RunOptions;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

// The 20 coordinate lines of TEMP.TXT (lines 3, 5, ..., 41).
std::vector<std::string> CoordinateRecords(const std::string& output) {
  std::vector<std::string> records;
  std::istringstream lines(output);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number % 2 == 1 && number >= 3 && number <= 41) records.push_back(line);
  }
  return records;
}

// What stands at TEMP.TXT: its kind and, for a file, its bytes.
std::string TempTxtState(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path file = dir / "TEMP.TXT";
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  if (!fs::exists(status)) return "none";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(file).string();
  if (fs::is_directory(status)) return "folder";
  return "file " + ReadFileBytes(file);
}

// quelb-check's output and quelb's run, each from a run function given the program.
using Runner = std::function<RunResult(const std::string& program)>;

// quelb-check's summary held against quelb's run in the same folder: the report, the
// status, and TEMP.TXT left as it was where quelb fails. Gives quelb's run.
RunResult ExpectAgreementIn(const std::filesystem::path& dir, const Runner& run,
                            const RunResult& check) {
  const std::string before = TempTxtState(dir);
  const RunResult quelb = run(QUELB_BINARY);
  const std::string& summary = check.standardOutput;
  const std::string failed = "quelb ends with status 255 and the report \"";
  if (const std::size_t at = summary.find(failed); at != std::string::npos) {
    const std::size_t start = at + failed.size();
    const std::size_t end = summary.find("\"; it does not write", start);
    const std::string report = summary.substr(start, end - start);
    EXPECT_EQ(quelb.exitStatus, 255);
    EXPECT_EQ(check.exitStatus, 255);
    EXPECT_EQ(quelb.standardOutput, "\r\n" + report + "\r\n");
    EXPECT_EQ(TempTxtState(dir), before);
    return quelb;
  }
  const std::string normal = "quelb ends normally, with status 0 and no report";
  EXPECT_NE(summary.find(normal), std::string::npos) << summary;
  EXPECT_EQ(quelb.exitStatus, 0);
  EXPECT_EQ(quelb.standardOutput, "");
  EXPECT_NE(check.exitStatus, 255);
  // "(assuming the disk has room for the N bytes of TEMP.TXT)": quelb wrote N bytes.
  const std::string room = "room for the ";
  if (const std::size_t at = summary.find(room); at != std::string::npos) {
    const std::size_t length = std::stoul(summary.substr(at + room.size()));
    EXPECT_EQ(ReadFileBytes(dir / "TEMP.TXT").size(), length);
  }
  return quelb;
}

void ExpectAgreement(const std::string& input, const char* firstRecord = nullptr) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  const Runner run = [&dir](const std::string& program) { return RunProcess(program, dir.path()); };
  const RunResult check = run(QUELB_CHECK_BINARY);
  const RunResult quelb = ExpectAgreementIn(dir.path(), run, check);
  const std::string& summary = check.standardOutput;
  if (quelb.exitStatus != 0) return;
  // "N segment(s) after cutting", after the "; " that ends the count of lines read.
  const std::size_t cut = summary.find(" after cutting");
  ASSERT_NE(cut, std::string::npos) << summary;
  const std::size_t number = summary.rfind("; ", cut) + 2;
  const std::size_t pieces = std::stoul(summary.substr(number));
  const std::vector<std::string> records = CoordinateRecords(ReadFileBytes(dir / "TEMP.TXT"));
  ASSERT_EQ(records.size(), 20u);
  if (firstRecord != nullptr) {
    EXPECT_EQ(records[0], std::string(firstRecord) + "\r");
  }
  for (std::size_t k = 0; k < 20; ++k) {
    SCOPED_TRACE(k + 1);
    // None of the fixtures has a piece from (0, 0) to (0, 0).
    EXPECT_EQ(records[k] == " 0 0 0 0\r", k >= pieces);
  }
}

TEST(QuelbCheckAgreementTest, EveryFixture) {
  for (const CheckFixture& fixture : CheckFixtures()) {
    SCOPED_TRACE(fixture.name);
    ExpectAgreement(fixture.input, fixture.firstRecord);
  }
}

TEST(QuelbCheckAgreementTest, TheBundledExample) {
  const std::string input = ReadFileBytes(QUELB_SOURCE_DIR "/examples/VKT_TEMP.TXT");
  ExpectAgreement(input);
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  EXPECT_EQ(RunProcess(QUELB_CHECK_BINARY, dir.path()).standardOutput.substr(0, 80),
            "24 coordinate lines read; 95 segments after cutting; TEMP.TXT holds the first 20");
}

// Saved with LF line ends, the example is one skipped line: 20 records of zeros.
TEST(QuelbCheckAgreementTest, TheBundledExampleSavedWithLfLineEnds) {
  ExpectAgreement(
      ReadFileBytes(QUELB_SOURCE_DIR "/tests/check/fixtures/lf_line_ends/VKT_TEMP.TXT"));
}

// The set-ups of the writing phase and of the opening, each made in the folder of a
// drawing of two crossing segments, with quelb-check's whole output there.
namespace fs = std::filesystem;

const char kDrawing[] = " 0 0 8 8\r\n 0 8 8 0\r\n";

std::string WriteFails(const std::string& error, const std::string& cause,
                       const std::string& address) {
  return "VKT_TEMP.TXT: error: " + error + ": " + cause +
         "\n2 coordinate lines read; 4 segments after cutting\n"
         "quelb ends with status 255 and the report \"" +
         error + " in module QUELB    at address 1F6A:" + address +
         "\"; it does not write TEMP.TXT\n"
         "1 error, 0 warnings\n";
}

std::string OpenFails(const std::string& cause) {
  return "VKT_TEMP.TXT: error: Path/File access error: " + cause +
         "\n0 coordinate lines read\n"
         "quelb ends with status 255 and the report \"Path/File access error in module QUELB    "
         "at address 1F6A:005A\"; it does not write TEMP.TXT\n"
         "1 error, 0 warnings\n";
}

struct Situation {
  const char* name;
  std::function<void(const fs::path& folder)> make;
  std::string expected;  // quelb-check's whole standard output
  int status;
};

// quelb-check's output in the set-up, then quelb's run held against it.
void ExpectSetUp(const fs::path& folder, const Runner& run, const Situation& situation) {
  SCOPED_TRACE(situation.name);
  const RunResult check = run(QUELB_CHECK_BINARY);
  EXPECT_EQ(check.standardOutput, situation.expected);
  EXPECT_EQ(check.standardError, "");
  EXPECT_EQ(check.exitStatus, situation.status);
  ExpectAgreementIn(folder, run, check);
}

// A folder of its own for one set-up, with the drawing in it.
struct DrawingFolder {
  DrawingFolder() { WriteFileBytes(dir / "VKT_TEMP.TXT", kDrawing); }
  TempDir dir;
  Runner run = [this](const std::string& program) { return RunProcess(program, dir.path()); };
};

TEST(QuelbCheckAgreementTest, NamesThatAreFolders) {
  const Situation situations[] = {
      {"TEMP.TXT a folder", [](const fs::path& at) { fs::create_directory(at / "TEMP.TXT"); },
       WriteFails("Path/File access error",
                  "TEMP.TXT, the file quelb writes in the drawing's folder, is a folder", "0287"),
       255},
      {"VKT_TEMP.TXT a folder",
       [](const fs::path& at) {
         fs::remove(at / "VKT_TEMP.TXT");
         fs::create_directory(at / "VKT_TEMP.TXT");
       },
       OpenFails("this is a folder, not a file"), 255},
  };
  for (const Situation& situation : situations) {
    DrawingFolder folder;
    situation.make(folder.dir.path());
    ExpectSetUp(folder.dir.path(), folder.run, situation);
  }
}

#ifndef _WIN32
// Devices are written as devices, a line at a time: the full device fails the first,
// the null device takes them all.
TEST(QuelbCheckAgreementTest, TempTxtADevice) {
  if (!fs::exists("/dev/full") || !fs::exists("/dev/null")) {
    GTEST_SKIP() << "this host has no /dev/full or /dev/null";
  }
  const Situation situations[] = {
      {"TEMP.TXT a link to /dev/full",
       [](const fs::path& at) { fs::create_symlink("/dev/full", at / "TEMP.TXT"); },
       WriteFails("Device I/O error",
                  "TEMP.TXT is a device that takes no bytes (as /dev/full); quelb writes a device "
                  "a line at a time, and its first line fails",
                  "029F"),
       255},
      {"TEMP.TXT a link to /dev/null",
       [](const fs::path& at) { fs::create_symlink("/dev/null", at / "TEMP.TXT"); },
       "2 coordinate lines read; 4 segments after cutting; records 5 to 20 of TEMP.TXT are "
       "zeros\n"
       "quelb ends normally, with status 0 and no report (TEMP.TXT is a device that keeps "
       "nothing: the 329 bytes are lost)\n"
       "no findings\n",
       0},
  };
  for (const Situation& situation : situations) {
    DrawingFolder folder;
    situation.make(folder.dir.path());
    ExpectSetUp(folder.dir.path(), folder.run, situation);
  }
}

// A lock on TEMP.TXT held by this test, which is another program to quelb and
// quelb-check; released when it goes. The record lock is the open file's own where
// the host has such locks, so that the test's reading of TEMP.TXT on another
// descriptor does not release it, as closing that descriptor would release a
// process's lock.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif
class HeldLock {
 public:
  HeldLock(const fs::path& file, bool whole) {
    WriteFileBytes(file, "held\r\n");
    fd_ = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    struct flock record = {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    held_ = fd_ >= 0 &&
            (whole ? ::flock(fd_, LOCK_EX | LOCK_NB) : ::fcntl(fd_, kSetLock, &record)) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

TEST(QuelbCheckAgreementTest, TempTxtLockedByARecordLock) {
  DrawingFolder folder;
  const HeldLock lock(folder.dir / "TEMP.TXT", false);
  if (!lock.held()) GTEST_SKIP() << "the temporary folder's file system keeps no record locks";
  ExpectSetUp(folder.dir.path(), folder.run,
              {"a record lock on TEMP.TXT", nullptr,
               WriteFails("Permission denied",
                          "another program holds a lock on TEMP.TXT (a record lock, such as fcntl "
                          "or LockFileEx takes); quelb does not wait for it",
                          "0287"),
               255});
}

TEST(QuelbCheckAgreementTest, TempTxtLockedByAWholeFileLock) {
  const Situation situation = {
      "a whole-file lock on TEMP.TXT", nullptr,
      WriteFails("Permission denied",
                 "another program holds a lock on TEMP.TXT (a whole-file lock, "
                 "as flock takes); quelb does not wait for it",
                 "0287"),
      255};
  {
    DrawingFolder folder;
    const HeldLock lock(folder.dir / "TEMP.TXT", true);
    if (!lock.held()) GTEST_SKIP() << "the temporary folder's file system keeps no flock locks";
    const RunResult quelb = folder.run(QUELB_BINARY);
    if (quelb.exitStatus == 0) {
      GTEST_SKIP() << "this quelb takes no whole-file (flock) lock on TEMP.TXT, so it writes "
                      "past one; quelb-check foresees the quelb that takes both kinds";
    }
  }
  DrawingFolder folder;
  const HeldLock lock(folder.dir / "TEMP.TXT", true);
  ExpectSetUp(folder.dir.path(), folder.run, situation);
}

// As root the permissions do not hold, but a read-only mount does: the drawing's
// folder is bound read-only onto a second folder in a mount namespace of the run's
// own, in which quelb-check and quelb each run. Without root the permissions hold and
// are taken away instead.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() {
    fs::create_directory(base_ / "drawing");
    fs::create_directory(base_ / "view");
    WriteFileBytes(base_ / "drawing" / "VKT_TEMP.TXT", kDrawing);
  }
  fs::path folder() const { return base_ / "drawing"; }
  // Whether a mount namespace with the bind can be made here (the test is root and
  // may unshare); the reason when not.
  std::string Unavailable() const {
    if (::geteuid() != 0) return "not root: a read-only mount cannot be made";
    const RunResult probe = InView("test ! -w .");
    if (probe.exitStatus != 0) return "no read-only bind mount here: " + probe.standardError;
    return "";
  }
  // The program run in the read-only view of the folder.
  RunResult Run(const std::string& program) const { return InView("exec \"$0\"", program); }

 private:
  RunResult InView(const std::string& command, const std::string& program = "sh") const {
    RunOptions options;
    options.arguments = {
        "-m", "/bin/sh", "-c",
        "mount --bind drawing view && mount -o remount,bind,ro view && cd view && " + command,
        program};
    return RunProcess("/usr/bin/unshare", base_.path(), options);
  }

  TempDir base_;
};

TEST(QuelbCheckAgreementTest, FileSystemMountedReadOnly) {
  const Situation situations[] = {
      {"no TEMP.TXT yet", [](const fs::path&) {},
       WriteFails("Permission denied",
                  "the drawing's folder lies on a file system mounted read-only, where quelb "
                  "cannot create TEMP.TXT",
                  "0287"),
       255},
      {"TEMP.TXT there", [](const fs::path& at) { WriteFileBytes(at / "TEMP.TXT", "old\r\n"); },
       WriteFails("Permission denied",
                  "TEMP.TXT lies on a file system mounted read-only, where nothing can be written",
                  "0287"),
       255},
  };
  for (const Situation& situation : situations) {
    ReadOnlyFolder readOnly;
    if (const std::string why = readOnly.Unavailable(); !why.empty()) GTEST_SKIP() << why;
    situation.make(readOnly.folder());
    ExpectSetUp(
        readOnly.folder(),
        [&readOnly](const std::string& program) { return readOnly.Run(program); }, situation);
  }
}

// Without root, a permission taken away holds; as root it does not, and the test is
// skipped (the read-only mount above stands in for the writing).
TEST(QuelbCheckAgreementTest, NoPermission) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "as root the permissions do not hold; FileSystemMountedReadOnly covers a "
                    "folder that cannot be written";
  }
  const Situation situations[] = {
      {"a folder that cannot be written",
       [](const fs::path& at) {
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_exec);
       },
       WriteFails("Path/File access error",
                  "there is no permission to create files in the drawing's folder, where quelb "
                  "creates TEMP.TXT",
                  "0287"),
       255},
      {"TEMP.TXT that cannot be written",
       [](const fs::path& at) {
         WriteFileBytes(at / "TEMP.TXT", "old\r\n");
         fs::permissions(at / "TEMP.TXT", fs::perms::owner_read);
       },
       WriteFails("Path/File access error", "there is no permission to write TEMP.TXT", "0287"),
       255},
      {"VKT_TEMP.TXT that cannot be read",
       [](const fs::path& at) { fs::permissions(at / "VKT_TEMP.TXT", fs::perms::none); },
       OpenFails("there is no permission to read this file"), 255},
  };
  for (const Situation& situation : situations) {
    DrawingFolder folder;
    situation.make(folder.dir.path());
    ExpectSetUp(folder.dir.path(), folder.run, situation);
    fs::permissions(folder.dir.path(), fs::perms::owner_all);
  }
}
#endif

}  // namespace
}  // namespace quelb::check::testing
