// The whole check of one plot script, as quelb-check prints it.
#pragma once

#include <string>
#include <vector>

#include "check/findings.h"
#include "check/quelb_run.h"

namespace quelb::check {

struct FileCheck {
  QuelbRun run;
  std::vector<Finding> findings;
  std::vector<std::string> findingLines;  // "FILE:LINE: warning: ..." each
  std::vector<std::string> summaryLines;
  int status = 0;
};

// Runs quelb's reading and cut on the file at path and gathers what it found; path
// is shown as given.
FileCheck CheckFile(const std::string& path);

}  // namespace quelb::check
