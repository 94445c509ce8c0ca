// The whole check of one plot script, as quelb-check prints it.
#pragma once

#include <optional>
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

// The same check when the caller has read the file's bytes already, for a program
// that reads its input once and serves the openings of path from that reading
// (quelb-svg): the findings take these bytes instead of reading the file again.
// Without bytes (a terminal's, say) they are left out as for a pipe above.
FileCheck CheckFile(const std::string& path, const std::optional<std::string>& bytes);

}  // namespace quelb::check
