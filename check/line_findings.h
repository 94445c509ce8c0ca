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

// What the error finding tells of the bytes where the reading failed.
struct FailurePlace {
  // Between the numbers of the last line read: "tabs", "commas", "tabs and commas",
  // or empty.
  std::string separators;
  // The line that could not be read whole, where line feeds without carriage returns
  // joined editor lines into it: those lines (0 when none) and its length.
  std::int64_t joinedFirst = 0, joinedLast = 0;
  std::uint64_t joinedLength = 0;
};

// A finished run with the editor lines that its error finding names: those of the
// last line read, of where the reading stopped, and of every coordinate line that
// gave a table entry.
class FileView {
 public:
  FileView(const QuelbRun& run, std::int64_t lastLine, std::int64_t endLine,
           const std::vector<std::int64_t>& entryLines, const FailurePlace& failure)
      : run_(run),
        lastLine_(lastLine),
        endLine_(endLine),
        entryLines_(entryLines),
        failure_(failure) {}
  const QuelbRun& run() const { return run_; }
  const FailurePlace& failure() const { return failure_; }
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
  const FailurePlace& failure_;
};

// The separators other than blanks between a line's numbers, as FailurePlace names them.
std::string SeparatorsOf(const std::string& text);

// The quelb line that starts where bytes stand, scanned on to its carriage return (or
// the end): the editor lines it spans, when line feeds join them, and its length.
void ScanJoinedLine(ByteScan& bytes, FailurePlace& failure);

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
