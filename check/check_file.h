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
// is shown as given. Memory that runs out, in quelb's reading or in the check, throws
// std::bad_alloc: no drawing makes quelb itself run out, so it is the check's own.
FileCheck CheckFile(const std::string& path);

// The same check when the caller has read the file's bytes already, for a program
// that reads its input once and serves the openings of path from that reading
// (quelb-svg): the findings take these bytes instead of reading the file again.
// Without bytes (a terminal's, say) they are left out as for a pipe above.
FileCheck CheckFile(const std::string& path, const std::optional<std::string>& bytes);

// The same check, each finding handed to sink as soon as it is made and none kept
// (findings and findingLines stay empty): a file of any size is checked in the same
// memory. What sink throws ends the check and leaves here.
FileCheck CheckFile(const std::string& path, const FindingSink& sink);

}  // namespace quelb::check
