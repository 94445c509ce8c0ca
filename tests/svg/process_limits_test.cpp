// quelb-svg run as a process under a file-size limit and an address-space limit: it
// ends with a message of its own and status 1, never by a signal, and leaves the
// old picture and no partial file.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "support/process.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

constexpr const char* kOldPicture = "old picture";

// Runs quelb-svg with arguments in dir from a shell that first runs limit (a ulimit).
RunResult RunLimited(const TempDir& dir, const std::string& limit, const std::string& arguments) {
  const std::string script = limit + " && exec " + std::string(QUELB_SVG_BINARY) + " " + arguments;
  return RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", script}});
}

std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SvgProcessLimitsTest, AFileSizeLimitEndsInFileTooLargeAndLeavesTheOldPicture) {
  TempDir dir;
  fs::copy_file(QUELB_SOURCE_DIR "/examples/VKT_TEMP.TXT", dir / "in.txt");
  WriteFileBytes(dir / "view.svg", kOldPicture);
  // ulimit -f counts blocks of 512 bytes in some shells and 1024 in others; the
  // picture is larger than either.
  const RunResult run = RunLimited(dir, "ulimit -f 1", "in.txt -o view.svg");
  EXPECT_EQ(run.termSignal, 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardError, "quelb-svg: cannot write view.svg: File too large\n");
  EXPECT_EQ(ReadFileBytes(dir / "view.svg"), kOldPicture);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.txt", "view.svg"}));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// A grid of 38 by 38 lines, cut into 2964 pieces, near quelb's capacity: the
// reading, the cut, the check and a picture of every piece all need memory.
std::string Grid() {
  std::string grid = "hd\r\n";
  for (int i = 0; i < 38; ++i) {
    const std::string at = std::to_string(i);
    grid.append(" ").append(at).append(" 0 ").append(at).append(" 40\r\n");
    grid.append(" 0 ").append(at).append(" 40 ").append(at).append("\r\n");
  }
  return grid;
}

// From below the lowest limit under which the run succeeds up to it, step by step:
// every run that starts ends in status 0 with the whole picture, or in status 1
// with the one line "quelb-svg: out of memory", the old picture and no partial
// file. At the lowest limits the C library's own start-up, before the program's,
// fails: by a signal or its own report, with nothing of quelb-svg's.
TEST(SvgProcessLimitsTest, AnAddressSpaceLimitEndsInOutOfMemoryOrSuccess) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
  }
#if defined(QUELB_PROGRAMS_EMULATED)
  GTEST_SKIP() << "the limit bounds the emulator that runs the program here";
#endif
  TempDir dir;
  WriteFileBytes(dir / "grid.txt", Grid());
  const std::string arguments = "grid.txt --all -o view.svg";
  const RunResult full = RunProcess(QUELB_SVG_BINARY, dir.path(),
                                    {.arguments = {"grid.txt", "--all", "-o", "view.svg"}});
  ASSERT_EQ(full.exitStatus, 0) << full.standardError;
  const std::string picture = ReadFileBytes(dir / "view.svg");
  const auto limit = [](long kib) { return "ulimit -v " + std::to_string(kib); };
  long fails = 0, succeeds = 1L << 22;  // KiB
  while (succeeds - fails > 4) {
    const long middle = (fails + succeeds) / 2;
    (RunLimited(dir, limit(middle), arguments).exitStatus == 0 ? succeeds : fails) = middle;
  }
  int started = 0, outOfMemory = 0;
  for (long kib = succeeds - 2048; kib <= succeeds; kib += 8) {
    SCOPED_TRACE(limit(kib));
    WriteFileBytes(dir / "view.svg", kOldPicture);
    const RunResult run = RunLimited(dir, limit(kib), arguments);
    const bool ours = run.standardError.find("quelb-svg") != std::string::npos ||
                      run.standardError.find("terminate") != std::string::npos;
    if (!ours && run.exitStatus != 0 && run.exitStatus != 1) continue;  // not started
    ++started;
    EXPECT_EQ(run.termSignal, 0) << run.standardError;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"grid.txt", "view.svg"}));
    if (run.exitStatus == 0) {
      EXPECT_EQ(run.standardError, "");
      EXPECT_TRUE(ReadFileBytes(dir / "view.svg") == picture);
    } else {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.standardError, "quelb-svg: out of memory\n");
      EXPECT_EQ(ReadFileBytes(dir / "view.svg"), kOldPicture);
      ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made quelb-svg run out of memory";
  std::cout << limit(succeeds - 2048) << " to " << succeeds << " KiB: " << started
            << " runs started, " << outOfMemory << " of them ran out of memory\n";
}

}  // namespace
}  // namespace quelb::svg

#endif  // !_WIN32
