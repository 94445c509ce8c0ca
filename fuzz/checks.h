// Properties that every fuzz target checks on what the program leaves behind.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "errors/run_time_error.h"
#include "errors/termination.h"
#include "support/output_checks.h"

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

using testing::IsPlotScript;

}  // namespace quelb::fuzzing
