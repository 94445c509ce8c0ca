// What a user needs to know about a plot script: findings at their lines, in the
// form compilers use so that editors jump to them, and the summary of the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/quelb_run.h"

namespace quelb::check {

enum class Severity { Warning, Error };

struct Finding {
  int line = 0;  // as editors count lines; 0 for the file as a whole
  Severity severity = Severity::Warning;
  std::string text;
};

// The findings on a run of quelb's reading and cut, in the order of the file, the
// error (if any) last. bytes are the file's contents when they could be read again
// (a regular file); without them the findings about line ends, zero bytes and the
// end-of-file mark are left out and lines are numbered as quelb reads them.
std::vector<Finding> FindingsOf(const QuelbRun& run, const std::optional<std::string>& bytes);

// "FILE:LINE: warning: TEXT" (or "FILE: error: TEXT" without a line), no line end.
std::string FindingLine(const std::string& file, const Finding& finding);

// The summary after the findings, one line each: coordinate lines read, segments
// after cutting and what TEMP.TXT will hold, how quelb ends (with its report), and
// the number of errors and warnings.
std::vector<std::string> SummaryLines(const QuelbRun& run, const std::vector<Finding>& findings);

// 0 when quelb would run cleanly and nothing was found, 1 for warnings only, 255 when
// quelb would end with a report.
int CheckStatus(const QuelbRun& run, const std::vector<Finding>& findings);

}  // namespace quelb::check
