// Reading plot scripts for drawing: quelb's line rules and cutting for its input,
// the writer's form for its output, "lc" colours, and quelb's errors with the line.
#include "svg/read_plot_script.h"

#include <gtest/gtest.h>

#include "geometry/segment_table.h"
#include "support/process.h"

namespace quelb::svg {
namespace {

using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

struct Expected {
  float x1, y1, x2, y2;
  int colour;
};

void ExpectSegments(const PlotDrawing& drawing, const std::vector<Expected>& expected) {
  ASSERT_EQ(drawing.segments.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("segment " + std::to_string(i + 1));
    const DrawnSegment& s = drawing.segments[i];
    EXPECT_EQ(s.x1, expected[i].x1);
    EXPECT_EQ(s.y1, expected[i].y1);
    EXPECT_EQ(s.x2, expected[i].x2);
    EXPECT_EQ(s.y2, expected[i].y2);
    EXPECT_EQ(s.colour, expected[i].colour);
  }
}

PlotDrawing ReadBytes(const std::string& bytes) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", bytes);
  return ReadPlotScript((dir / "VKT_TEMP.TXT").string(), ReadRules::WriterFormToo);
}

TEST(ReadPlotScriptTest, InputLinesAreCutAsQuelbCutsThemAndColouredByLcLines) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Expected> segments;
  } rows[] = {
      {"skipped lines, exchange, vertical, two leading blanks, colours",
       "hd\r\nlc2\r\n 1 2 3 4\r\n\r\n\t1 2 3 4\r\n-1 2 3 4\r\nlc 7\r\n 5 1 5 9\r\nLC-1\r\n"
       "  1 2 3 4\r\nlc1.5%\r\n 3 4 1 2\r\n",
       {{1, 2, 3, 4, 2}, {5, 9, 5, 1, 1}, {0, 1, 2, 34, 5}, {1, 2, 3, 4, 5}}},
      // A lone LF does not end a line, and blanks and LFs inside the last field are
      // ignored by the number conversion.
      {"line ends",
       " 1 2 3 4\r 5 6 7 8\r\n 1 2 3 4\n 5 6 7 8\r\n",
       {{1, 2, 3, 4, 0}, {5, 6, 7, 8, 0}, {1, 2, 3, 45678, 0}}},
      {"end-of-file mark", " 1 2 3 0\x1a 9 9 9 9\r\n", {{1, 2, 3, 0, 0}}},
      {"no coordinate lines", "hd\r\nlc2\r\n", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ExpectSegments(ReadBytes(row.bytes), row.segments);
  }
}

TEST(ReadPlotScriptTest, TheWritersFormIsReadByItsOwnRules) {
  const PlotDrawing example =
      ReadPlotScript(QUELB_SOURCE_DIR "/examples/TEMP.TXT", ReadRules::WriterFormToo);
  ASSERT_EQ(example.segments.size(), 20u);
  // "lc 1" then "-2-.5 2-.5": quelb's reader would skip this line.
  ExpectSegments({"", {example.segments[0]}}, {{-2, -0.5f, 2, -0.5f, 1}});
  EXPECT_EQ(example.segments[5].colour, 0);  // record 6 has colour 0
  // Read as quelb's input, it fails as quelb would: the first line with a blank in
  // front (" 3-1.5 4-.5") has too few blanks.
  try {
    ReadPlotScript(QUELB_SOURCE_DIR "/examples/TEMP.TXT", ReadRules::QuelbInput);
    ADD_FAILURE() << "read";
  } catch (const PlotReadError& error) {
    EXPECT_EQ(error.word, Error::IllegalFunctionCall);
    EXPECT_EQ(error.line, 5);
  }

  std::string writer = "hd\r\n";
  for (int k = 1; k <= 20; ++k) {
    writer += "lc " + std::to_string(k % 6) + "\r\n";
    writer += k == 1 ? " 1.5E-07-2E+38-3 .5\r\n" : " 0 0 0 0\r\n";
  }
  ExpectSegments({"", {ReadBytes(writer + "lc2\r\n").segments[0]}},
                 {{1.5e-7f, -2e38f, -3, 0.5f, 1}});

  // One line more, and it is no longer the writer's file: quelb's reading refuses
  // that line, whose blanks are too few.
  try {
    ReadBytes(writer + "lc2\r\nhd\r\n");
    FAIL() << "read";
  } catch (const PlotReadError& error) {
    EXPECT_EQ(error.word, Error::IllegalFunctionCall);
    EXPECT_EQ(error.line, 3);
  }
}

TEST(ReadPlotScriptTest, FailuresAreQuelbsErrorsAtTheirLine) {
  std::string tooMany;
  for (int i = 0; i <= SegmentTable::kCapacity; ++i) tooMany += " 1 2 3 4\r\n";
  const struct {
    const char* what;
    std::string bytes;
    ErrorWord word;
    int line;
  } rows[] = {
      {"too few fields", "hd\r\n 1 2 3\r\n", Error::IllegalFunctionCall, 2},
      {"a lone blank", " \r\n", Error::IllegalFunctionCall, 1},
      {"refused type mark", " 1.5% 2 3 4\r\n", Error::TypeMismatch, 1},
      {"beyond double", " 1 2 3 4\r\n 1E400 0 0 0\r\n", Error::Overflow, 2},
      {"beyond single", " 0 0 0 1E39\r\n", Error::Overflow, 1},
      {"more than quelb holds", tooMany, Error::SubscriptOutOfRange, 3001},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    try {
      ReadBytes(row.bytes);
      ADD_FAILURE() << "read";
    } catch (const PlotReadError& error) {
      EXPECT_EQ(error.word, row.word);
      EXPECT_EQ(error.line, row.line);
    }
  }
}

TEST(ReadPlotScriptTest, FilesAreFoundThroughAnyDirectory) {
  TempDir dir;
  // Directory names that the channels' own name rules would refuse.
  const auto odd = dir / ".cache" / "a.b.c+x";
  std::filesystem::create_directories(odd / "sub");
  WriteFileBytes(odd / "VKT_TEMP.TXT", " 1 2 3 4\r\n");
  EXPECT_EQ(ReadPlotScript((odd / "VKT_TEMP.TXT").string(), ReadRules::QuelbInput).segments.size(),
            1u);

  const struct {
    std::string path;
    ErrorWord word;
  } rows[] = {
      {(dir / "missing.txt").string(), Error::FileNotFound},
      {(dir / "nowhere" / "x.txt").string(), Error::PathNotFound},
      {(odd / "sub").string(), Error::PathFileAccessError},  // a directory
      {odd.string(), Error::BadFileName},  // the channels' name rules for the file itself
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    try {
      ReadPlotScript(row.path, ReadRules::QuelbInput);
      ADD_FAILURE() << "read";
    } catch (const PlotReadError& error) {
      EXPECT_EQ(error.word, row.word);
      EXPECT_EQ(error.line, 0);
      EXPECT_EQ(error.file, row.path);
    }
  }
}

}  // namespace
}  // namespace quelb::svg
