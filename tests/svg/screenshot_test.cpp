// The bundled example as a browser shows it: headless Chromium takes a screenshot
// of the picture, which must show the drawing (not a blank or an error page).
// Runs where Debian's chromium is installed (CI installs it); elsewhere it is skipped.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdlib>
#include <sstream>

#include "support/process.h"
#include "svg_check.h"

namespace quelb::svg {
namespace {

using quelb::testing::RunOptions;
using quelb::testing::RunProcess;
using quelb::testing::TempDir;

// Decodes an 8-bit RGB or RGBA PNG and prints the share of pixels that are not
// near white, and the number of pixels in the palette's blue (segments drawn).
constexpr const char* kPixelScript = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR': w, h, depth, colour = struct.unpack('>IIBB', body[:10])
    if kind == b'IDAT': idat += body
    pos += 12 + n
assert depth == 8 and colour in (2, 6), 'unexpected PNG format'
bpp = 3 if colour == 2 else 4
raw, stride = zlib.decompress(idat), w * bpp
rows, prev, i = [], bytearray(stride), 0
for _ in range(h):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride]); i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]; c = prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
inked = blue = 0
for line in rows:
    for x in range(0, stride, bpp):
        r, g, b = line[x], line[x + 1], line[x + 2]
        if r < 230 or g < 230 or b < 230: inked += 1
        if abs(r - 0x1f) < 40 and abs(g - 0x77) < 40 and abs(b - 0xb4) < 40: blue += 1
print(w, h, inked / (w * h), blue)
)PY";

TEST(ScreenshotTest, ChromiumShowsTheBundledExample) {
#if defined(_WIN32)
  GTEST_SKIP() << "the screenshot is taken on the build host, with Debian's chromium";
#else
  const auto chromium = testing::FindProgram("chromium");
  // CI installs chromium and sets QUELB_REQUIRE_CHROMIUM, so that there a missing
  // browser fails the test instead of skipping it.
  if (!chromium && std::getenv("QUELB_REQUIRE_CHROMIUM") != nullptr) {
    FAIL() << "QUELB_REQUIRE_CHROMIUM is set, but no chromium is on the PATH";
  }
  if (!chromium) {
    GTEST_SKIP() << "Debian's chromium is not installed (apt-get install chromium): "
                    "the screenshot test is skipped";
  }
  TempDir dir;
  const std::string examples = QUELB_SOURCE_DIR "/examples/";
  RunOptions render;
  render.arguments = {examples + "VKT_TEMP.TXT", examples + "TEMP.TXT", "-o", "view.svg"};
  ASSERT_EQ(RunProcess(QUELB_SVG_BINARY, dir.path(), render).exitStatus, 0);
  const testing::SvgSummary svg =
      testing::ParseSvg(quelb::testing::ReadFileBytes(dir / "view.svg"));
  ASSERT_TRUE(svg.wellFormed);

  RunOptions shoot;
  shoot.arguments = {"60",
                     *chromium,
                     "--headless",
                     "--disable-gpu",
                     // Nothing reaches for the network: no lookups, updates or syncing
                     // at start, which a closed network refuses many times over.
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--hide-scrollbars",
                     "--user-data-dir=" + (dir / "profile").string(),
                     "--window-size=" + std::to_string(static_cast<int>(svg.width)) + "," +
                         std::to_string(static_cast<int>(svg.height)),
                     "--screenshot=" + (dir / "shot.png").string(),
                     "file://" + (dir / "view.svg").string()};
  // Chromium refuses to start its sandbox as root.
  if (::geteuid() == 0) shoot.arguments.insert(shoot.arguments.begin() + 2, "--no-sandbox");
  const auto shot = RunProcess(testing::FindProgram("timeout").value(), dir.path(), shoot);
  ASSERT_EQ(shot.exitStatus, 0) << shot.standardError;

  RunOptions measure;
  measure.arguments = {"-c", kPixelScript, (dir / "shot.png").string()};
  const auto pixels = RunProcess(testing::FindProgram("python3").value(), dir.path(), measure);
  ASSERT_EQ(pixels.exitStatus, 0) << pixels.standardError;
  int width = 0, height = 0, blue = 0;
  double inked = 0;
  std::istringstream(pixels.standardOutput) >> width >> height >> inked >> blue;
  EXPECT_EQ(width, static_cast<int>(svg.width));
  EXPECT_EQ(height, static_cast<int>(svg.height));
  EXPECT_GT(inked, 0.02) << "the screenshot is (nearly) blank";
  EXPECT_LT(inked, 0.5) << "the screenshot is mostly dark: no picture on a white ground";
  EXPECT_GT(blue, 200) << "no segment in the palette's blue";
#endif
}

}  // namespace
}  // namespace quelb::svg
