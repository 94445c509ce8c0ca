// Shape checks of what quelb leaves behind, shared by the end-to-end tests and the
// fuzz targets: the plot script it writes and the one report it prints.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "errors/message_table.h"
#include "errors/run_time_error.h"
#include "errors/termination.h"

namespace quelb::testing {

// The plot script quelb writes when its first entries have these coordinate lines:
// "hd", twenty records of a colour line ("lc", blank, digit k mod 6) and the entry's
// coordinate line, four zero texts where there is no entry, then "lc2"; every line
// ended by CR LF.
inline std::string ExpectedPlotScript(const std::vector<std::string>& coordinateLines) {
  std::string script = "hd\r\n";
  for (std::size_t k = 1; k <= 20; ++k) {
    script += "lc " + std::to_string(k % 6) + "\r\n" +
              (k <= coordinateLines.size() ? coordinateLines[k - 1] : " 0 0 0 0") + "\r\n";
  }
  return script + "lc2\r\n";
}

// The 42 lines of an output plot script: "hd", twenty records of a colour line
// ("lc", blank, digit k mod 6) and a coordinate line of four number texts, "lc2";
// every line ended by CR LF and nothing after the last.
inline bool IsPlotScript(std::string_view bytes) {
  int lineNumber = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 2);
    ++lineNumber;
    if (lineNumber == 1) {
      if (line != "hd") return false;
    } else if (lineNumber == 42) {
      if (line != "lc2") return false;
    } else if (lineNumber > 42) {
      return false;
    } else if (lineNumber % 2 == 0) {
      const char digit = static_cast<char>('0' + (lineNumber / 2) % 6);
      if (line != std::string("lc ") + digit) return false;
    } else {
      // Four numbers, each starting at its sign position (a blank or a minus sign).
      int signs = 0;
      char previous = 0;
      for (char c : line) {
        const bool exponentSign = previous == 'E' && (c == '+' || c == '-');
        previous = c;
        if (exponentSign || std::string_view("0123456789.E").find(c) != std::string_view::npos) {
          continue;
        }
        if (c != ' ' && c != '-') return false;
        ++signs;
      }
      if (signs != 4 || (line[0] != ' ' && line[0] != '-')) return false;
    }
  }
  return lineNumber == 42;
}

// The message of the one numbered report that console holds, byte for byte, at some
// location in the given code segment; "" when console is anything else.
inline std::string ReportedMessage(std::string_view console, std::uint16_t codeSegment) {
  constexpr std::string_view kTail = " in module QUELB    at address ";
  const std::size_t tail = console.rfind(kTail);
  if (tail == std::string_view::npos || console.size() != tail + kTail.size() + 11) return "";
  const std::string offsetDigits(console.substr(tail + kTail.size() + 5, 4));
  char* end = nullptr;
  const unsigned long offset = std::strtoul(offsetDigits.c_str(), &end, 16);
  if (end != offsetDigits.c_str() + 4) return "";
  const CodeLocation where{codeSegment, static_cast<std::uint16_t>(offset)};
  for (unsigned number = 1; number <= 255; ++number) {
    const auto word = static_cast<ErrorWord>(number);
    if (console == ErrorReport(word, where)) return std::string(ErrorMessageText(word));
  }
  return "";
}

}  // namespace quelb::testing
