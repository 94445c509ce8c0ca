// quelb-svg run as a process on an input that can be read only once: a named pipe
// and standard input give the picture, the findings and the status that the same
// bytes give in a file, as the input is opened and read once for all of them.
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/process.h"

namespace quelb::svg {
namespace {

using quelb::testing::ReadFileBytes;
using quelb::testing::RunProcess;
using quelb::testing::RunResult;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

// Replaces every "from" in text by "to".
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The three ways in, each named "in.txt" in the caption and the findings: the file
// itself, a named pipe that a shell fills, and standard input.
RunResult FromFile(const std::string& bytes) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", bytes);
  return RunProcess(QUELB_SVG_BINARY, dir.path(), {.arguments = {"in.txt"}});
}
RunResult FromNamedPipe(const std::string& bytes) {
  TempDir dir;
  WriteFileBytes(dir / "bytes", bytes);
  // A run that opens the pipe a second time, when the writer has gone, would wait
  // for ever, and one that never opens it leaves the writer waiting: both bounded.
  const std::string script =
      "mkfifo in.txt && (timeout 30 cat bytes > in.txt &) && exec timeout 30 " +
      std::string(QUELB_SVG_BINARY) + " in.txt";
  return RunProcess("/bin/sh", dir.path(), {.arguments = {"-c", script}});
}
RunResult FromStandardInput(const std::string& bytes) {
  TempDir dir;
  RunResult run = RunProcess(QUELB_SVG_BINARY, dir.path(),
                             {.arguments = {"/dev/stdin"}, .standardInput = bytes});
  run.standardOutput = Renamed(run.standardOutput, "/dev/stdin", "in.txt");
  run.standardError = Renamed(run.standardError, "/dev/stdin", "in.txt");
  return run;
}

TEST(SingleInputTest, APipeOrStandardInputGivesWhatTheFileGives) {
  const struct {
    const char* what;
    std::string bytes;
    int status;
    const char* caption;  // on the picture, or the error on standard error
  } rows[] = {
      {"the bundled example", ReadFileBytes(QUELB_SOURCE_DIR "/examples/VKT_TEMP.TXT"), 0,
       ">quelb's cut makes 95 pieces; TEMP.TXT holds the first 20<"},
      // The findings on the end-of-file mark and the bytes after it need the bytes.
      {"bytes after the end-of-file mark", "hd\r\n 0 0 4 4\r\n 0 4 4 0\r\n\x1A 5 5 6 6\r\n", 0,
       ">quelb's cut makes 4 pieces; TEMP.TXT holds all 4<"},
      {"a drawing quelb refuses", "hd\r\n 0 0 4 4\r\n 1 2 3\r\n", 255,
       "in.txt:3: error: Illegal function call"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const RunResult file = FromFile(row.bytes);
    ASSERT_EQ(file.exitStatus, row.status);
    const std::string& shown = row.status == 0 ? file.standardOutput : file.standardError;
    ASSERT_NE(shown.find(row.caption), std::string::npos) << shown;
    for (const auto& other : {FromNamedPipe(row.bytes), FromStandardInput(row.bytes)}) {
      EXPECT_EQ(other.exitStatus, file.exitStatus);
      EXPECT_TRUE(other.standardOutput == file.standardOutput)
          << "a picture other than the file's, of " << other.standardOutput.size() << " bytes";
      EXPECT_EQ(other.standardError, file.standardError);
    }
  }
}

}  // namespace
}  // namespace quelb::svg

#endif  // !_WIN32
