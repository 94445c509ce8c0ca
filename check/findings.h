// What a user needs to know about a plot script: findings at their lines, in the
// form compilers use so that editors jump to them, and the summary of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/file_bytes.h"
#include "check/line_numbers.h"
#include "check/quelb_run.h"

namespace quelb::check {

enum class Severity { Warning, Error };

struct Finding {
  std::int64_t line = 0;  // as editors count lines; 0 for the file as a whole
  Severity severity = Severity::Warning;
  std::string text;
};

// Takes each finding as it is made.
using FindingSink = std::function<void(const Finding&)>;

// The findings on a run of quelb's reading and cut, made while the run goes on and
// handed to the sink in the order of the file, the error (if any) last. Each line's
// findings are made when the reading delivers it and handed on when the next line
// comes (or the run ends), since only then is it known whether the reading failed on
// it; no other line is kept, so any number of lines needs the same memory. bytes are
// the file's, scanned beside the reading, when they could be read again (a regular
// file); without them the findings about zero bytes and the end-of-file mark are left
// out and lines are numbered as quelb reads them.
class FindingStream : public LineSink {
 public:
  FindingStream(ByteScan* bytes, FindingSink sink);
  void LineRead(const LineRecord& line) override;
  // Once the run has ended: the last line's findings, the end-of-file mark, the error.
  void Finish(const QuelbRun& run);
  std::size_t errors() const { return errors_; }
  std::size_t warnings() const { return warnings_; }

 private:
  void HandOn(std::size_t count);

  ByteScan* bytes_;
  FindingSink sink_;
  LineNumbering numbering_;
  std::vector<Finding> held_;             // the last line's findings
  std::size_t fieldsFrom_ = 0;            // where its findings about its fields begin in held_
  std::int64_t lastLine_ = 0;             // its first editor line
  std::vector<std::int64_t> entryLines_;  // the first editor line of each table entry
  std::size_t errors_ = 0, warnings_ = 0;
};

// The findings of a run whose lines were kept, in a vector. bytes are the file's
// contents in memory when they could be read again.
std::vector<Finding> FindingsOf(const QuelbRun& run, const std::optional<std::string>& bytes);

// "FILE:LINE: warning: TEXT" (or "FILE: error: TEXT" without a line), no line end.
std::string FindingLine(const std::string& file, const Finding& finding);

// The summary after the findings, one line each: coordinate lines read, segments
// after cutting and what TEMP.TXT will hold, how quelb ends (with its report), and
// the number of errors and warnings.
std::vector<std::string> SummaryLines(const QuelbRun& run, std::size_t errors,
                                      std::size_t warnings);
std::vector<std::string> SummaryLines(const QuelbRun& run, const std::vector<Finding>& findings);

// 0 when quelb would run cleanly and nothing was found, 1 for warnings only, 255 when
// quelb would end with a report.
int CheckStatus(const QuelbRun& run, std::size_t findings);
int CheckStatus(const QuelbRun& run, const std::vector<Finding>& findings);

}  // namespace quelb::check
