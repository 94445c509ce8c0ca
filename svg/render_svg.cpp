/*
 * Writes the SVG text from front to end into one string, which the Append functions extend in
 * painting order: later elements cover earlier ones. RenderSvg fits one frame to all drawings and
 * calls AppendPanel for each, which nests a group for the panel and one for its plot area. Inside
 * the inner group the coordinates are those of PlotFrame's PixelX and PixelY. The counts of
 * segments and cut points returned on the way feed the panel's caption.
 */
#include "svg/render_svg.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "svg/cut_points.h"
#include "svg/plot_frame.h"
#include "svg/xml_text.h"

namespace quelb::svg {
namespace {

// Panel layout in pixels: the square plot area with room for the title above, the
// y labels to the left and the x labels and the two caption lines below, the last
// line's baseline 20 pixels above the bottom edge (room for its descenders and a
// margin). The panel is square too.
constexpr double kSide = 440;
constexpr double kLeft = 84;
constexpr double kTop = 48;
constexpr double kRight = 44;
// Measured from the plot area's top, so kTop must be added wherever these baselines are used in
// panel coordinates.
constexpr double kCaptionBaseline = kSide + 44;  // below the plot area's top
constexpr double kNoteBaseline = kCaptionBaseline + 16;
// The note's baseline is at 500, so 80 pixels remain below the plot area; width 84 + 440 + 44 and
// height 48 + 440 + 80 both come to 568.
constexpr double kBottom = kNoteBaseline - kSide + 20;
constexpr double kPanelWidth = kLeft + kSide + kRight;
constexpr double kPanelHeight = kTop + kSide + kBottom;
constexpr double kTickLength = 5;

// Pixel values printed with two decimals, always finite: the frame maps every
// drawn value into the plot area.
std::string Px(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Grid lines come first, then the border, then tick marks and labels. It must run before the
// segments are appended, or the grid would be painted over them.
void AppendAxes(std::string& out, const PlotFrame& frame) {
  const Ticks xs = AxisTicks(frame.xMin, frame.xMin + frame.span);
  const Ticks ys = AxisTicks(frame.yMin, frame.yMin + frame.span);
  out += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
  for (double x : xs.values) {
    const std::string px = Px(frame.PixelX(x));
    out += "<line x1=\"" + px + "\" y1=\"0\" x2=\"" + px + "\" y2=\"" + Px(kSide) + "\"/>\n";
  }
  for (double y : ys.values) {
    const std::string py = Px(frame.PixelY(y));
    out += "<line x1=\"0\" y1=\"" + py + "\" x2=\"" + Px(kSide) + "\" y2=\"" + py + "\"/>\n";
  }
  out += "</g>\n<rect x=\"0\" y=\"0\" width=\"" + Px(kSide) + "\" height=\"" + Px(kSide) +
         "\" fill=\"none\" stroke=\"#555555\" stroke-width=\"1\"/>\n";
  out += "<g stroke=\"#555555\" stroke-width=\"1\" fill=\"#333333\" font-size=\"11\">\n";
  for (double x : xs.values) {
    const std::string px = Px(frame.PixelX(x));
    out += "<line x1=\"" + px + "\" y1=\"" + Px(kSide) + "\" x2=\"" + px + "\" y2=\"" +
           Px(kSide + kTickLength) + "\"/>\n";
    // The group's stroke is meant for the tick marks; without stroke "none" the letters would be
    // outlined as well.
    out += "<text x=\"" + px + "\" y=\"" + Px(kSide + 18) +
           "\" stroke=\"none\" text-anchor=\"middle\">" + EscapeXml(TickLabel(x, xs)) + "</text>\n";
  }
  for (double y : ys.values) {
    const std::string py = Px(frame.PixelY(y));
    out += "<line x1=\"" + Px(-kTickLength) + "\" y1=\"" + py + "\" x2=\"0\" y2=\"" + py + "\"/>\n";
    // SVG places text by its baseline, so 4 pixels are added to bring the middle of an 11-pixel
    // label level with its tick.
    out += "<text x=\"" + Px(-kTickLength - 3) + "\" y=\"" + Px(frame.PixelY(y) + 4) +
           "\" stroke=\"none\" text-anchor=\"end\">" + EscapeXml(TickLabel(y, ys)) + "</text>\n";
  }
  out += "</g>\n";
}

// Returns the number of paths written. AppendPanel uses it for the caption and to decide whether
// the empty reason is shown, so a record skipped here must not be counted.
int AppendSegments(std::string& out, const PlotFrame& frame, const PlotDrawing& drawing) {
  int drawn = 0;
  out += "<g fill=\"none\" stroke-width=\"2\" stroke-linecap=\"round\">\n";
  for (const DrawnSegment& s : drawing.segments) {
    // The same test as in DrawnBounds: a record left out of the bounds may lie outside the window,
    // so the two must skip alike.
    if (s.Degenerate()) continue;
    out += "<path d=\"M" + Px(frame.PixelX(s.x1)) + " " + Px(frame.PixelY(s.y1)) + "L" +
           Px(frame.PixelX(s.x2)) + " " + Px(frame.PixelY(s.y2)) + "\" stroke=\"" +
           PaletteColour(s.colour) + "\"/>\n";
    ++drawn;
  }
  out += "</g>\n";
  return drawn;
}

// Appended after the segments so that the white discs cover the line ends that meet there. Returns
// the number of circles for the caption.
int AppendCutPoints(std::string& out, const PlotFrame& frame, const PlotDrawing& drawing) {
  const std::vector<Point> cuts = SharedEndpoints(drawing.segments);
  out += "<g fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1.5\">\n";
  for (const Point& p : cuts) {
    out += "<circle cx=\"" + Px(frame.PixelX(p.x)) + "\" cy=\"" + Px(frame.PixelY(p.y)) +
           "\" r=\"3.5\"/>\n";
  }
  out += "</g>\n";
  return static_cast<int>(cuts.size());
}

// Why the panel is empty, centred in the plot area, one line each 18 pixels.
void AppendEmptyReason(std::string& out, const std::vector<std::string>& lines) {
  // Besides avoiding an empty group, this guards the unsigned lines.size() - 1 below, which would
  // wrap around for no lines.
  if (lines.empty()) return;
  constexpr double kLineStep = 18;
  // Half of the block's height goes above the centre: three lines get baselines 202, 220 and 238
  // around 220.
  const double first = kSide / 2 - kLineStep * static_cast<double>(lines.size() - 1) / 2;
  out += "<g font-size=\"13\" fill=\"#8a1c1c\" text-anchor=\"middle\">\n";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += "<text x=\"" + Px(kSide / 2) + "\" y=\"" +
           Px(first + kLineStep * static_cast<double>(k)) + "\">" + EscapeXml(lines[k]) +
           "</text>\n";
  }
  out += "</g>\n";
}

std::string Caption(const PlotDrawing& drawing, int drawn, int cuts, bool markCuts) {
  // Cannot wrap below zero, as drawn was counted from this same list of segments.
  const std::size_t skipped = drawing.segments.size() - static_cast<std::size_t>(drawn);
  std::string caption = std::to_string(drawn) + (drawn == 1 ? " segment" : " segments");
  if (markCuts) {
    caption += ", " + std::to_string(cuts) + (cuts == 1 ? " cut point" : " cut points");
    caption += " (circled)";
  }
  if (skipped > 0) caption += "; " + std::to_string(skipped) + " zero-length records not drawn";
  return caption;
}

// Everything is written in panel coordinates, and the outer translate moves it by left. Each group
// opened here must be closed here, or the next panel would be shifted by this one's offset.
void AppendPanel(std::string& out, const PlotFrame& frame, const PlotDrawing& drawing, double left,
                 bool markCuts) {
  out += "<g transform=\"translate(" + Px(left) + " 0)\">\n";
  out += "<text x=\"" + Px(kLeft) + "\" y=\"" + Px(kTop - 16) +
         "\" font-size=\"15\" font-weight=\"bold\" fill=\"#111111\">" + EscapeXml(drawing.title) +
         "</text>\n";
  out += "<g transform=\"translate(" + Px(kLeft) + " " + Px(kTop) + ")\">\n";
  AppendAxes(out, frame);
  const int drawn = AppendSegments(out, frame, drawing);
  const int cuts = markCuts ? AppendCutPoints(out, frame, drawing) : 0;
  // A drawing that has only zero-length records shows its reason too, since drawn counts paths and
  // not records.
  if (drawn == 0) AppendEmptyReason(out, drawing.emptyReason);
  out += "</g>\n";
  // The plot area's group is closed by now, so the offsets kLeft and kTop are added by hand. The
  // caption needs no escaping: it consists of numbers and fixed words, unlike the title and the
  // note.
  out += "<text x=\"" + Px(kLeft) + "\" y=\"" + Px(kTop + kCaptionBaseline) +
         "\" font-size=\"12\" fill=\"#333333\">" + Caption(drawing, drawn, cuts, markCuts) +
         "</text>\n";
  if (!drawing.note.empty()) {
    out += "<text x=\"" + Px(kLeft) + "\" y=\"" + Px(kTop + kNoteBaseline) +
           "\" font-size=\"12\" fill=\"#333333\">" + EscapeXml(drawing.note) + "</text>\n";
  }
  out += "</g>\n";
}

}  // namespace

const std::string& PaletteColour(int index) {
  static const std::array<std::string, kPaletteSize> palette = {"#222222", "#1f77b4", "#d62728",
                                                                "#2ca02c", "#9467bd", "#ff7f0e"};
  // The remainder keeps any index inside the table: 7 gives entry 1. The table is static, so the
  // returned reference stays valid after the call.
  return palette[static_cast<std::size_t>(index) % palette.size()];
}

std::string RenderSvg(const std::vector<PlotDrawing>& drawings) {
  // Fitted once over all drawings, before any panel is written; a frame for each panel would put
  // equal points at different places.
  const PlotFrame frame = FitFrame(DrawnBounds(drawings), kSide);
  const double width = kPanelWidth * static_cast<double>(drawings.size());
  std::string title = "quelb-svg";
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    // Two drawings a and b give "quelb-svg: a | b".
    title += (i == 0 ? ": " : " | ") + drawings[i].title;
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(width) + "\" height=\"" +
         Px(kPanelHeight) + "\" viewBox=\"0 0 " + Px(width) + " " + Px(kPanelHeight) +
         "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  out += "<title>" + EscapeXml(title) + "</title>\n";
  // An SVG has no background of its own, so this rectangle is painted first, under all panels.
  out += "<rect x=\"0\" y=\"0\" width=\"" + Px(width) + "\" height=\"" + Px(kPanelHeight) +
         "\" fill=\"#ffffff\"/>\n";
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    // Only the last drawing is marked; with a single drawing the last is also the first.
    const bool markCuts = i + 1 == drawings.size();
    AppendPanel(out, frame, drawings[i], kPanelWidth * static_cast<double>(i), markCuts);
  }
  out += "</svg>\n";
  return out;
}

}  // namespace quelb::svg
