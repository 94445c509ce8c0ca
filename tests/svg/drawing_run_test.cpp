// quelb-svg run as a process on plot scripts: the bundled example drawn before and
// after, and bad input reported as quelb reports it, with no picture left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/process.h"
#include "svg/read_plot_script.h"
#include "svg_check.h"

namespace quelb::svg {
namespace {

namespace fs = std::filesystem;
using quelb::testing::ReadFileBytes;
using quelb::testing::RunOptions;
using quelb::testing::RunProcess;
using quelb::testing::TempDir;
using quelb::testing::WriteFileBytes;

std::size_t DrawnCount(const PlotDrawing& drawing) {
  return static_cast<std::size_t>(std::count_if(drawing.segments.begin(), drawing.segments.end(),
                                                [](const auto& s) { return !s.Degenerate(); }));
}

TEST(DrawingRunTest, TheBundledExampleBeforeAndAfter) {
  TempDir dir;
  const std::string examples = QUELB_SOURCE_DIR "/examples/";
  RunOptions options;
  options.arguments = {examples + "VKT_TEMP.TXT", examples + "TEMP.TXT", "-o", "view.svg"};
  const auto run = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  const testing::SvgSummary svg = testing::ParseSvg(ReadFileBytes(dir / "view.svg"));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  EXPECT_TRUE(svg.geometryInsideCanvas);
  const std::size_t before =
      DrawnCount(ReadPlotScript(examples + "VKT_TEMP.TXT", ReadRules::QuelbInput));
  const std::size_t after =
      DrawnCount(ReadPlotScript(examples + "TEMP.TXT", ReadRules::WriterFormToo));
  EXPECT_GT(before, 0u);
  EXPECT_EQ(after, 20u);  // the writer's 20 records, all pieces of the drawing
  EXPECT_EQ(svg.paths.size(), before + after);
  EXPECT_GT(svg.circles, 0);
}

// The README shows examples/house.svg: it must be what its command makes today.
TEST(DrawingRunTest, TheCommittedPictureIsCurrent) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"examples/VKT_TEMP.TXT", "examples/TEMP.TXT", "-o",
                       (dir / "house.svg").string()};
  const auto run = RunProcess(QUELB_SVG_BINARY, QUELB_SOURCE_DIR, options);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_TRUE(ReadFileBytes(dir / "house.svg") ==
              ReadFileBytes(QUELB_SOURCE_DIR "/examples/house.svg"))
      << "examples/house.svg is out of date: run the command in the README again";
}

// The input's caption says what the cut makes; --all adds a panel of every piece,
// the same pass run in the viewer.
TEST(DrawingRunTest, CaptionSaysWhatTheCutMakesAndAllDrawsEveryPiece) {
  TempDir dir;
  const std::string examples = QUELB_SOURCE_DIR "/examples/";
  RunOptions options;
  options.arguments = {examples + "VKT_TEMP.TXT", examples + "TEMP.TXT", "--all", "-o", "all.svg"};
  const auto run = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");  // the bundled example has no findings
  const std::string picture = ReadFileBytes(dir / "all.svg");
  EXPECT_NE(picture.find(">quelb's cut makes 95 pieces; TEMP.TXT holds the first 20</text>"),
            std::string::npos);
  EXPECT_NE(picture.find(">every piece of the cut (95)</text>"), std::string::npos);
  const testing::SvgSummary svg = testing::ParseSvg(picture);
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  const std::size_t before =
      DrawnCount(ReadPlotScript(examples + "VKT_TEMP.TXT", ReadRules::QuelbInput));
  EXPECT_EQ(svg.paths.size(), before + 20 + 95);

  // Fewer pieces than records, and a file in the form quelb writes, which --all
  // cannot cut.
  WriteFileBytes(dir / "cross.txt", "hd\r\n 0 0 4 4\r\n 0 4 4 0\r\n");
  options.arguments = {"cross.txt", "-o", "cross.svg"};
  ASSERT_EQ(RunProcess(QUELB_SVG_BINARY, dir.path(), options).exitStatus, 0);
  EXPECT_NE(ReadFileBytes(dir / "cross.svg").find(">quelb's cut makes 4 pieces; TEMP.TXT holds all 4<"),
            std::string::npos);
  options.arguments = {examples + "TEMP.TXT", "--all", "-o", "none.svg"};
  const auto writerForm = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
  EXPECT_EQ(writerForm.exitStatus, 2);
  EXPECT_FALSE(fs::exists(dir / "none.svg"));
}

// TEMP.TXT as quelb writes it with at most one segment: the rest padded with zeros.
std::string WriterOutput(const std::string& firstRecord) {
  std::string output = "hd\r\n";
  for (int k = 1; k <= 20; ++k) {
    output += "lc " + std::to_string(k % 6) + "\r\n" + (k == 1 ? firstRecord : " 0 0 0 0") + "\r\n";
  }
  return output + "lc2\r\n";
}

// A drawing in which nothing is drawn says why in the picture: the input's reading
// (lost to LF line ends, an empty file, no line that begins with a blank) and quelb's
// output of zeros.
TEST(DrawingRunTest, AnEmptyDrawingSaysWhyInThePicture) {
  const std::string lf = "Save the drawing with CR LF line ends.";
  const std::string empty = "No coordinate line was read: the file is empty.";
  const std::string noBlank = "with a blank, as a coordinate line does";
  const std::string zeros = "Every record holds four zeros (0 0 0 0),";
  const struct {
    const char* what;
    std::string drawing, output;
    std::vector<std::string> shown, notShown;
  } rows[] = {
      {"LF line ends", "hd\nlc 1\n 0 0 8 8\n 0 8 8 0\nlc2\n", WriterOutput(" 0 0 0 0"),
       {lf, zeros}, {empty, noBlank}},
      {"an empty file", "", WriterOutput(" 0 0 0 0"), {empty, zeros}, {lf, noBlank}},
      {"no line begins with a blank", "hd\r\n0 0 8 8\r\n", WriterOutput(" 0 0 0 0"),
       {noBlank, zeros}, {lf, empty}},
      {"a drawing with a segment", "hd\r\n 0 0 8 8\r\n", WriterOutput(" 0 0 8 8"), {},
       {lf, empty, noBlank, zeros}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    WriteFileBytes(dir / "VKT_TEMP.TXT", row.drawing);
    WriteFileBytes(dir / "TEMP.TXT", row.output);
    RunOptions options;
    options.arguments = {"VKT_TEMP.TXT", "TEMP.TXT", "-o", "view.svg"};
    const auto run = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const testing::SvgSummary svg = testing::ParseSvg(ReadFileBytes(dir / "view.svg"));
    ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
    EXPECT_TRUE(svg.geometryInsideCanvas);
    const auto has = [&svg](const std::string& text) {
      return std::find(svg.texts.begin(), svg.texts.end(), text) != svg.texts.end();
    };
    for (const std::string& text : row.shown) EXPECT_TRUE(has(text)) << text;
    for (const std::string& text : row.notShown) EXPECT_FALSE(has(text)) << text;
  }
}

// quelb-check's findings on a file: its output before the three summary lines.
std::string QuelbCheckFindings(const fs::path& dir, const std::string& file) {
  RunOptions options;
  options.arguments = {file};
  std::string findings = RunProcess(QUELB_CHECK_BINARY, dir, options).standardOutput;
  for (int line = 0; line < 3; ++line) {
    findings.erase(findings.rfind('\n', findings.size() - 2) + 1);
  }
  return findings;
}

// What quelb-check finds in a file goes to standard error, in the same words.
TEST(DrawingRunTest, FindingsOnStandardErrorAsQuelbCheckGivesThem) {
  TempDir dir;
  WriteFileBytes(dir / "in.txt", "hd\r\n 0 0 4 4\r\n  1 2 3 4\r\n1 1 2 2\r\n\x1A 5 5 6 6\r\n");
  RunOptions options;
  options.arguments = {"in.txt", "-o", "view.svg"};
  const auto svg = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
  EXPECT_EQ(svg.exitStatus, 0);
  const std::string findings = QuelbCheckFindings(dir.path(), "in.txt");
  EXPECT_EQ(svg.standardError, findings);
  EXPECT_EQ(std::count(findings.begin(), findings.end(), '\n'), 3) << findings;
}

// A file that quelb refuses: quelb-check's findings on it (the error with its cause,
// and any warnings before it), status 255, and no picture.
TEST(DrawingRunTest, BadInputGetsQuelbCheckFindingsStatus255AndNoPicture) {
  const std::string good = "hd\r\n 0 0 4 4\r\n";
  const struct {
    std::string first, second;  // contents; empty second: one file only
    const char* failing;        // the file whose findings are expected
  } rows[] = {
      {"hd\r\n 1 2 3\r\n", "", "in.txt"},
      {" 1.5% 2 3 4\r\n", "", "in.txt"},
      {" 0 0 0 1E39\r\n", "", "in.txt"},
      // quelb's own output as its input: read as quelb reads it, so a warning for the
      // skipped line 3 before the error at line 5.
      {ReadFileBytes(QUELB_SOURCE_DIR "/examples/TEMP.TXT"), good, "in.txt"},
      // The first file is fine, the second is not.
      {good, "lc1\r\n 1 2 3 4\r\n \r\n", "out.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first + row.second);
    TempDir dir;
    WriteFileBytes(dir / "in.txt", row.first);
    WriteFileBytes(dir / "view.svg", "old picture");
    RunOptions options;
    options.arguments = {"in.txt", "-o", "view.svg"};
    if (!row.second.empty()) {
      WriteFileBytes(dir / "out.txt", row.second);
      options.arguments.insert(options.arguments.begin() + 1, "out.txt");
    }
    const std::string findings = QuelbCheckFindings(dir.path(), row.failing);
    ASSERT_NE(findings.find(": error: "), std::string::npos) << findings;
    const auto run = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
    EXPECT_EQ(run.exitStatus, 255);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, findings);
    EXPECT_EQ(ReadFileBytes(dir / "view.svg"), "old picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              row.second.empty() ? 2 : 3);  // no temporary file left
  }

  // The whole text of two of them.
  TempDir dir;
  WriteFileBytes(dir / "in.txt", "hd\r\n 1 2 3\r\n");
  RunOptions options;
  options.arguments = {"in.txt"};
  EXPECT_EQ(RunProcess(QUELB_SVG_BINARY, dir.path(), options).standardError,
            "in.txt:2: error: Illegal function call: this coordinate line has fewer than four "
            "fields (a coordinate line is a blank and four numbers separated by single blanks)\n");
  options.arguments = {"VKT_TEMP.TXT"};
  const auto missing = RunProcess(QUELB_SVG_BINARY, dir.path(), options);
  EXPECT_EQ(missing.exitStatus, 255);
  EXPECT_EQ(missing.standardOutput, "");  // nothing on standard output either
  EXPECT_EQ(missing.standardError, "VKT_TEMP.TXT: error: File not found: there is no such file\n");
}

}  // namespace
}  // namespace quelb::svg
