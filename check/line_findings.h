// The single findings: about one line, about the end-of-file mark, and the error
// quelb would end with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/file_bytes.h"
#include "check/findings.h"
#include "check/quelb_run.h"

namespace quelb::check {

// A run with the file's bytes (when they could be read again) and its line numbers.
class FileView {
 public:
  FileView(const QuelbRun& run, const std::optional<std::string>& bytes);
  const QuelbRun& run() const { return run_; }
  const std::optional<std::string>& bytes() const { return bytes_; }
  // The editor line at a file offset.
  int LineAt(std::uint64_t offset) const;
  // The first and last editor line of a line quelb read.
  int FirstLine(std::size_t record) const;
  int LastLine(std::size_t record) const;
  // The editor line of the coordinate line that gave table entry (from 1), or 0 for
  // an entry above the coordinate lines read (a piece of the cut).
  int LineOfEntry(int entry) const;

 private:
  const QuelbRun& run_;
  const std::optional<std::string>& bytes_;
  std::optional<EditorLines> lines_;
  std::vector<int> first_;  // without the bytes: counted from the lines as read
};

// A value as quelb's own number text gives it, without the sign position of a
// positive number.
std::string NumberText(float value);

// The findings about line record (its line ends, zero bytes, a skipped line that
// looks like coordinates; with fields, how its fields were read).
void AddLineFindings(const FileView& file, std::size_t record, bool fields,
                     std::vector<Finding>& findings);

// Bytes after an end-of-file mark that quelb ignores.
void AddEndMarkFinding(const FileView& file, std::vector<Finding>& findings);

// The error of the run, at its line, with its message and a plain cause.
Finding ErrorFinding(const FileView& file);

}  // namespace quelb::check
