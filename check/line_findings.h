// The single findings: about one line, about the end-of-file mark, and the error
// quelb would end with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/file_bytes.h"
#include "check/findings.h"
#include "check/line_numbers.h"
#include "check/quelb_run.h"

namespace quelb::check {

// A finished run with the editor lines that its error finding names: those of the
// last line read, of where the reading stopped, and of every coordinate line that
// gave a table entry.
class FileView {
 public:
  FileView(const QuelbRun& run, std::int64_t lastLine, std::int64_t endLine,
           const std::vector<std::int64_t>& entryLines)
      : run_(run), lastLine_(lastLine), endLine_(endLine), entryLines_(entryLines) {}
  const QuelbRun& run() const { return run_; }
  // The first editor line of line record (counted from 0), which is the last line
  // read, or, for run().lineCount, the editor line where the reading stopped.
  std::int64_t FirstLine(std::size_t record) const {
    return record + 1 == run_.lineCount ? lastLine_ : endLine_;
  }
  // The editor line of the coordinate line that gave table entry (from 1), or 0 for
  // an entry above the coordinate lines read (a piece of the cut).
  std::int64_t LineOfEntry(int entry) const;

 private:
  const QuelbRun& run_;
  std::int64_t lastLine_, endLine_;
  const std::vector<std::int64_t>& entryLines_;
};

// A value as quelb's own number text gives it, without the sign position of a
// positive number.
std::string NumberText(float value);

// The findings about one line as read (its line ends, zero bytes, a skipped line that
// looks like coordinates).
void AddLineFindings(const std::string& text, const LinePlace& place,
                     std::vector<Finding>& findings);

// The findings about how the fields of a coordinate line were read.
void AddCoordinateFindings(const std::string& text, const LinePlace& place,
                           std::vector<Finding>& findings);

// Bytes after an end-of-file mark that quelb ignores. bytes (the file's, when they
// could be read again) stand at the end of the last line read; they are scanned on to
// the end of the file.
void AddEndMarkFinding(const FileView& file, ByteScan* bytes, std::vector<Finding>& findings);

// The error of the run, at its line, with its message and a plain cause.
Finding ErrorFinding(const FileView& file);

}  // namespace quelb::check
