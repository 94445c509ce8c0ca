// Properties that every fuzz target checks on what the program leaves behind.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/run_time_error.h"
#include "runtime/termination.h"

namespace quelb::fuzzing {

// A broken property ends the run the way a sanitizer finding does, so that the
// fuzzer keeps the input.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline bool IsOneOf(ErrorWord word, std::initializer_list<ErrorWord> allowed) {
  for (ErrorWord candidate : allowed) {
    if (candidate == word) return true;
  }
  return false;
}

// The numbered error whose report is exactly console, at where, among allowed;
// 0 when console is no such report.
inline ErrorWord ReportedError(std::string_view console, CodeLocation where,
                               std::initializer_list<ErrorWord> allowed) {
  for (ErrorWord word : allowed) {
    if (console == ErrorReport(word, where)) return word;
  }
  return 0;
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
      // Four numbers, each starting at its sign position.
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

}  // namespace quelb::fuzzing
