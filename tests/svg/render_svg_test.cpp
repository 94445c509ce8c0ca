// The SVG document read back with an XML parser: well-formed, one path per drawn
// segment, cut points marked, the same scale in every panel, y growing upward, and
// sound scaling for any single-precision values.
#include "svg/render_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "svg/plot_frame.h"
#include "svg/xml_text.h"
#include "svg_check.h"

namespace quelb::svg {
namespace {

using testing::ParseSvg;
using testing::SvgSummary;

PlotDrawing Drawing(std::string title, std::vector<DrawnSegment> segments) {
  return {std::move(title), std::move(segments)};
}

// The crossing of the typical run: before, and after with the writer's zero padding.
std::vector<PlotDrawing> CrossBeforeAndAfter() {
  std::vector<DrawnSegment> after = {
      {0, 0, 2, 2, 1}, {0, 4, 2, 2, 2}, {2, 2, 4, 4, 3}, {2, 2, 4, 0, 4}};
  for (int k = 5; k <= 20; ++k) after.push_back({0, 0, 0, 0, k % 6});
  return {Drawing("VKT_TEMP.TXT", {{0, 0, 4, 4, 1}, {0, 4, 4, 0, 2}}), Drawing("TEMP.TXT", after)};
}

TEST(RenderSvgTest, BeforeAndAfterOnePathPerDrawnSegmentAndTheCutMarked) {
  const SvgSummary svg = ParseSvg(RenderSvg(CrossBeforeAndAfter()));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  EXPECT_TRUE(svg.geometryInsideCanvas);
  ASSERT_EQ(svg.paths.size(), 6u);  // the 16 zero records are not drawn
  EXPECT_EQ(svg.circles, 1);        // (2, 2), shared by all four pieces
  EXPECT_EQ(svg.pathColours,
            (std::vector<std::string>{PaletteColour(1), PaletteColour(2), PaletteColour(1),
                                      PaletteColour(2), PaletteColour(3), PaletteColour(4)}));

  // Same scale: the right panel's piece (0, 0)-(2, 2) is half of the left panel's
  // (0, 0)-(4, 4), shifted by one panel width, starting at the same height.
  const auto& whole = svg.paths[0];
  const auto& half = svg.paths[2];
  EXPECT_DOUBLE_EQ(half.x1 - whole.x1, svg.width / 2);
  EXPECT_DOUBLE_EQ(half.y1, whole.y1);
  EXPECT_NEAR(half.x2 - half.x1, (whole.x2 - whole.x1) / 2, 0.011);
  // y grows upward: the endpoint with the larger y is higher on the page.
  EXPECT_LT(whole.y2, whole.y1);
  EXPECT_GT(whole.x2, whole.x1);
}

TEST(RenderSvgTest, ASingleDrawingStandsAloneAndMarksItsSharedEnds) {
  const SvgSummary svg = ParseSvg(
      RenderSvg({Drawing("TEMP.TXT", {{0, 0, 1, 1, 0}, {1, 1, 2, 0, 0}, {5, 5, 6, 6, 0}})}));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  EXPECT_EQ(svg.paths.size(), 3u);
  EXPECT_EQ(svg.circles, 1);
  EXPECT_DOUBLE_EQ(svg.width, svg.height);
}

// The caption's two lines keep clear of the bottom edge: 20 pixels below the last
// baseline, room for its descenders.
TEST(RenderSvgTest, CaptionLinesHaveRoomAboveTheBottomEdge) {
  PlotDrawing drawing = Drawing("VKT_TEMP.TXT", {{0, 0, 4, 4, 1}});
  drawing.note = "quelb's cut makes 1 piece; TEMP.TXT holds it";
  const std::string document = RenderSvg({drawing});
  const SvgSummary svg = ParseSvg(document);
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  double lowest = 0;
  for (std::size_t at = document.find("<text "); at != std::string::npos;
       at = document.find("<text ", at + 1)) {
    const std::size_t y = document.find(" y=\"", at);
    lowest = std::max(lowest, std::stod(document.substr(y + 4)));
  }
  EXPECT_LE(lowest, svg.height - 20);
  EXPECT_GT(lowest, svg.height - 40);  // the note is the last line
}

// A panel with nothing to draw shows why in the plot area; one with a segment does not.
TEST(RenderSvgTest, AnEmptyPanelShowsItsReason) {
  PlotDrawing empty = Drawing("VKT_TEMP.TXT", {});
  empty.emptyReason = {"No coordinate line was read:", "a second line"};
  PlotDrawing drawn = Drawing("TEMP.TXT", {{0, 0, 4, 4, 1}});
  drawn.emptyReason = {"never shown"};
  const SvgSummary svg = ParseSvg(RenderSvg({empty, drawn}));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  EXPECT_TRUE(svg.geometryInsideCanvas);
  const auto has = [&svg](const std::string& text) {
    return std::find(svg.texts.begin(), svg.texts.end(), text) != svg.texts.end();
  };
  EXPECT_TRUE(has("No coordinate line was read:"));
  EXPECT_TRUE(has("a second line"));
  EXPECT_FALSE(has("never shown"));
}

TEST(RenderSvgTest, ExtremeAndDegenerateExtentsScaleInsideTheCanvas) {
  const float big = FLT_MAX;
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    const char* what;
    std::vector<DrawnSegment> segments;
  } rows[] = {
      {"corner to corner of the single range",
       {{-big, -big, big, big, 1}, {-big, big, big, -big, 2}}},
      {"largest value with a tiny one", {{0, 0, big, tiny, 1}, {tiny, tiny, tiny, big, 3}}},
      {"subnormal extents", {{0, 0, tiny, tiny, 1}, {tiny, 0, 2 * tiny, 3 * tiny, 2}}},
      {"far from the origin, one unit wide", {{-big, big, std::nextafter(-big, 0.f), big, 5}}},
      {"zero height", {{-3, 7, 5, 7, 1}}},
      {"zero width", {{2, -1e30f, 2, 1e30f, 1}}},
      {"nothing to draw", {{0, 0, 0, 0, 1}, {big, big, big, big, 2}}},
      {"no records", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::size_t drawable = 0;
    for (const DrawnSegment& s : row.segments) drawable += s.Degenerate() ? 0 : 1;
    const SvgSummary svg =
        ParseSvg(RenderSvg({Drawing("in", row.segments), Drawing("out", row.segments)}));
    ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
    EXPECT_TRUE(svg.geometryInsideCanvas);
    EXPECT_EQ(svg.paths.size(), 2 * drawable);
  }
}

TEST(RenderSvgTest, AxesCarryDistinctTickLabels) {
  const SvgSummary svg = ParseSvg(RenderSvg({Drawing("x", {{-FLT_MAX, 0, FLT_MAX, 1, 1}})}));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  // Title, caption, and labels on both axes.
  ASSERT_GE(svg.texts.size(), 2u + 2 * 3);
  EXPECT_EQ(svg.texts.front(), "x");
}

TEST(RenderSvgTest, TitlesOfAnyBytesStayWellFormed) {
  const std::string title = "a<b>&\"c\" \x01 \xff\xc3 \xed\xa0\x80 \xc3\xbc.txt";
  const SvgSummary svg = ParseSvg(RenderSvg({Drawing(title, {{0, 0, 1, 1, 0}})}));
  ASSERT_TRUE(svg.wellFormed) << svg.parserMessage;
  ASSERT_FALSE(svg.texts.empty());
  EXPECT_EQ(svg.texts.front(),
            "a<b>&\"c\" \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD "
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xc3\xbc.txt");
}

TEST(AxisTicksTest, NiceStepsInsideTheRangeWithDistinctLabels) {
  const struct {
    double lo, hi;
    double step;
  } rows[] = {
      {0, 1, 0.2},
      {-0.53, 4.53, 1},
      {-3.6e38, 3.6e38, 1e38},  // the single range with the frame's margin
      {0, 1.6e-45, 2e-46},      // subnormal single values
      {1e8, 1e8 + 10, 2},       // a narrow window far from 0: labels need all digits
      {-7.5, -2.5, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.lo) + " .. " + std::to_string(row.hi));
    const Ticks ticks = AxisTicks(row.lo, row.hi);
    EXPECT_NEAR(ticks.step / row.step, 1, 1e-12);
    ASSERT_GE(ticks.values.size(), 3u);
    EXPECT_LE(ticks.values.size(), 11u);
    std::vector<std::string> labels;
    for (double v : ticks.values) {
      EXPECT_GE(v, row.lo);
      EXPECT_LE(v, row.hi);
      labels.push_back(TickLabel(v, ticks));
    }
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_NE(labels[i], labels[i - 1]);
  }
}

TEST(AxisTicksTest, LabelsReadAsTheirValues) {
  const Ticks tenths{0.1, {}};
  const Ticks ones{1, {}};
  const Ticks huge{1e38, {}};
  const Ticks tiny{1e-46, {}};
  EXPECT_EQ(TickLabel(0, tenths), "0");
  EXPECT_EQ(TickLabel(-0.30000000000000004, tenths), "-0.3");
  EXPECT_EQ(TickLabel(100000002, ones), "100000002");
  EXPECT_EQ(TickLabel(-3e38, huge), "-3e+38");
  EXPECT_EQ(TickLabel(1.5e-45, tiny), "1.5e-45");
}

TEST(EscapeXmlTest, MarkupAndBadBytes) {
  const struct {
    std::string in, out;
  } rows[] = {
      {"plain name.txt", "plain name.txt"},
      {"<&>\"'", "&lt;&amp;&gt;&quot;'"},
      {"\xc3\xbc \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xbc \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x01\t\x7f", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},    // not characters XML allows
      {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
      {"\xe2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut short
      {"\xef\xbf\xbe", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE
  };
  for (const auto& row : rows) EXPECT_EQ(EscapeXml(row.in), row.out) << row.in;
}

}  // namespace
}  // namespace quelb::svg
