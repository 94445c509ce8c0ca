// The findings made while quelb's reading runs, with the file's bytes scanned beside
// it a chunk at a time: every chunk size gives each fixture's whole output, so no
// finding depends on where a chunk ends (a carriage return and its line feed in two
// chunks, a line that begins with a blank in the next one). The same for bytes held
// in memory, and for a file that cannot be read again (its lines counted from the
// texts), where the texts hold all the file shows: no zero byte, no end-of-file mark,
// and no line feed after the last line end, which begins no line in an editor.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "check/check_file.h"
#include "check/file_bytes.h"
#include "check_fixtures.h"
#include "support/process.h"

namespace quelb::check::testing {
namespace {

using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

std::string Output(const std::vector<std::string>& findingLines,
                   const std::vector<std::string>& summaryLines) {
  std::string output;
  for (const std::string& line : findingLines) output += line + '\n';
  for (const std::string& line : summaryLines) output += line + '\n';
  return output;
}

// quelb-check's output on the file, its bytes scanned in chunks of chunkSize, or not
// at all for 0.
std::string StreamedOutput(const std::string& path, std::size_t chunkSize) {
  std::filebuf file;
  std::optional<ByteScan> bytes;
  if (chunkSize > 0 && OpenRegularFile(path, file)) bytes.emplace(file, chunkSize);
  std::vector<std::string> lines;
  FindingStream stream(bytes ? &*bytes : nullptr, [&lines](const Finding& finding) {
    lines.push_back(FindingLine("VKT_TEMP.TXT", finding));
  });
  const QuelbRun run = RunQuelbOn(path, stream);
  EXPECT_TRUE(run.lines.empty()) << "a streamed run keeps no line";
  stream.Finish(run);
  return Output(lines, SummaryLines(run, stream.errors(), stream.warnings()));
}

// The same from the lines of a run that kept them and the bytes in memory.
std::string KeptOutput(const std::string& path, const std::optional<std::string>& bytes) {
  const QuelbRun run = RunQuelbOn(path);
  EXPECT_EQ(run.lines.size(), run.lineCount);
  const std::vector<Finding> findings = FindingsOf(run, bytes);
  std::vector<std::string> lines;
  for (const Finding& finding : findings) lines.push_back(FindingLine("VKT_TEMP.TXT", finding));
  return Output(lines, SummaryLines(run, findings));
}

TEST(FindingStreamTest, EveryChunkSizeGivesTheWholeOutput) {
  for (const CheckFixture& fixture : CheckFixtures()) {
    SCOPED_TRACE(fixture.name);
    TempDir dir;
    const std::string path = (dir / "VKT_TEMP.TXT").string();
    WriteFileBytes(path, fixture.input);
    for (const std::size_t chunkSize : {1, 2, 3, 5, 8, 1 << 16}) {
      SCOPED_TRACE(chunkSize);
      EXPECT_EQ(StreamedOutput(path, chunkSize), fixture.expected);
    }
    EXPECT_EQ(KeptOutput(path, fixture.input), fixture.expected);
    const std::string& input = fixture.input;
    const bool feedAtTheEnd = input.ends_with('\n') && !input.ends_with("\r\n");
    if (input.find_first_of(std::string("\0\x1A", 2)) == std::string::npos && !feedAtTheEnd) {
      SCOPED_TRACE("without the bytes");
      EXPECT_EQ(StreamedOutput(path, 0), fixture.expected);
      EXPECT_EQ(KeptOutput(path, std::nullopt), fixture.expected);
    }
  }
}

}  // namespace
}  // namespace quelb::check::testing
