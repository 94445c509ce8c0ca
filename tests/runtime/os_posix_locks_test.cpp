// The locks the POSIX side takes at an open belong to the open file, not to the
// process: two opens in one process (two runs on threads of one program) exclude
// each other as two processes do, and closing some other descriptor of the file
// leaves them in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "os/os_layer.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

OsStatus OpenAs(bool input, const std::string& name, OsFile& file) {
  return input ? Os().openInput(kNoHandle, name, file) : Os().openOutput(kNoHandle, name, file);
}

TEST(OsPosixLocksTest, TwoOpensInOneProcessExcludeEachOther) {
  TempDir dir;
  const std::string file = (dir / "TEMP.TXT").string();
  WriteFileBytes(file, "x");
  const struct {
    bool firstReads, secondReads;
    OsStatus second;
  } rows[] = {
      {false, false, Error::PermissionDenied},  // two writers of one output
      {false, true, Error::PermissionDenied},   // a reader of a file being written
      {true, false, Error::PermissionDenied},   // a writer of a file being read
      {true, true, kOsDone},                    // readers share
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.firstReads ? "reader" : "writer") + " then " +
                 (row.secondReads ? "reader" : "writer"));
    OsFile first, second;
    ASSERT_EQ(OpenAs(row.firstReads, file, first), kOsDone);
    EXPECT_EQ(OpenAs(row.secondReads, file, second), row.second);
    if (row.second == kOsDone) Os().close(second.handle);
    Os().close(first.handle);
    // The close released it.
    ASSERT_EQ(OpenAs(row.secondReads, file, second), kOsDone);
    Os().close(second.handle);
  }
}

// A process's classic record locks would all go with the close of any one of its
// descriptors of the file.
TEST(OsPosixLocksTest, ClosingAnotherDescriptorKeepsTheLock) {
  TempDir dir;
  const std::string file = (dir / "TEMP.TXT").string();
  WriteFileBytes(file, "x");
  OsFile held;
  ASSERT_EQ(Os().openOutput(kNoHandle, file, held), kOsDone);
  const int other = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
#if defined(F_OFD_SETLK)
  // The record lock is the open file's: this process's classic query sees it as a
  // lock of another owner, which only an open-file-description lock is.
  struct flock query = {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_GETLK, &query), 0);
  EXPECT_EQ(query.l_type, F_WRLCK);
  EXPECT_EQ(query.l_pid, -1);
#endif
  ::close(other);
  OsFile second;
  EXPECT_EQ(Os().openInput(kNoHandle, file, second), Error::PermissionDenied);
  Os().close(held.handle);
}

}  // namespace
}  // namespace quelb
