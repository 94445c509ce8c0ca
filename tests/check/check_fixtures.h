// Small plot scripts, each showing one thing quelb-check reports, shared by the
// findings test and the test that holds quelb-check's summary against quelb itself.
#pragma once

#include <string>
#include <vector>

namespace quelb::check::testing {

struct CheckFixture {
  const char* name;
  std::string input;     // the bytes of VKT_TEMP.TXT
  std::string expected;  // quelb-check's whole standard output
  int status;
  // Where a finding names the values quelb reads: the first coordinate record of the
  // TEMP.TXT that quelb writes, without its line end.
  const char* firstRecord = nullptr;
};

inline std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k) repeated += text;
  return repeated;
}

// n coordinate lines, each a horizontal segment of its own height: nothing crosses.
inline std::string HorizontalLines(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    text += " 0 ";
    text += std::to_string(k);
    text += " 1 ";
    text += std::to_string(k);
    text += "\r\n";
  }
  return text;
}

// n horizontal and n vertical segments crossing in an n by n grid: the cut makes
// 2n + 2n^2 pieces.
inline std::string Grid(int n) {
  std::string text;
  const std::string end = std::to_string(n + 1);
  for (int k = 1; k <= n; ++k) {
    const std::string at = std::to_string(k);
    // Blank, 0, blank, k, blank, n + 1, blank, k; then blank, k, blank, 0, blank, k,
    // blank, n + 1.
    text.append(" 0 ").append(at).append(" ").append(end).append(" ").append(at).append("\r\n");
    text.append(" ").append(at).append(" 0 ").append(at).append(" ").append(end).append("\r\n");
  }
  return text;
}

// The summary line of a run that ends normally, writing TEMP.TXT of that length on a
// disk.
inline std::string EndsNormally(int bytes) {
  return "quelb ends normally, with status 0 and no report (assuming the disk has room for the " +
         std::to_string(bytes) + " bytes of TEMP.TXT)\n";
}

const std::vector<CheckFixture>& CheckFixtures();

}  // namespace quelb::check::testing
