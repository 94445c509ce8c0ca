// A folder the POSIX side cannot open is reported for why: not there, no right to
// it, or no handle left for it in the process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "os/os_layer.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::TempDir;

// Holds every descriptor the process may still open (under a lowered limit), and
// gives them all back with the limit.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit low = saved_;
    low.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = ::dup(0)) >= 0;) held_.push_back(fd);
  }
  ~DescriptorsUsedUp() {
    for (const int fd : held_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
};

TEST(OsPosixFolderTest, AFolderIsReportedForWhyItCannotBeOpened) {
  TempDir dir;
  OsHandle handle = kNoHandle;
  EXPECT_EQ(Os().openFolder((dir / "missing").string(), handle), Error::PathNotFound);
  ASSERT_EQ(Os().openFolder(dir.path().string(), handle), kOsDone);
  Os().close(handle);
  {
    DescriptorsUsedUp full;
    EXPECT_EQ(Os().openFolder(dir.path().string(), handle), Error::TooManyFiles);
  }
  ASSERT_EQ(Os().openFolder(dir.path().string(), handle), kOsDone);
  Os().close(handle);
}

}  // namespace
}  // namespace quelb
