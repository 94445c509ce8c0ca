#include "check/findings.h"

#include <algorithm>
#include <utility>

#include "check/line_findings.h"
#include "errors/termination.h"
#include "geometry/segment_table.h"
#include "text/string_space.h"

namespace quelb::check {
namespace {

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What TEMP.TXT will hold: always 20 records, the first pieces of the cut.
std::string CutSummary(std::size_t pieces) {
  std::string text = Plural(pieces, "segment", "segments") + " after cutting; ";
  if (pieces > 20) return text + "TEMP.TXT holds the first 20";
  if (pieces == 20) return text + "TEMP.TXT holds all 20";
  if (pieces == 0) return text + "all 20 records of TEMP.TXT are zeros";
  if (pieces == 19) return text + "record 20 of TEMP.TXT is zeros";
  return text + "records " + std::to_string(pieces + 1) + " to 20 of TEMP.TXT are zeros";
}

// The report without the line breaks around it.
std::string ReportText(const RunTimeError& error) {
  std::string report = ErrorReport(error.word(), error.where());
  std::erase(report, '\r');
  std::erase(report, '\n');
  return report;
}

// A line's findings are made while quelb's reading is under way, between two of its
// steps: the reading's program step is kept for it, and the findings get the whole
// string space beside the texts the reading holds, as they would after the run.
class BesideTheReading {
 public:
  BesideTheReading() : step_(CurrentProgramStep()), capacity_(StringSpaceCapacity()) {
    SetStringSpaceCapacity(capacity_ + StringSpaceInUse());
  }
  ~BesideTheReading() {
    SetStringSpaceCapacity(capacity_);
    SetProgramStep(step_);
  }
  BesideTheReading(const BesideTheReading&) = delete;
  BesideTheReading& operator=(const BesideTheReading&) = delete;

 private:
  CodeLocation step_;
  std::size_t capacity_;
};

}  // namespace

FindingStream::FindingStream(ByteScan* bytes, FindingSink sink)
    : bytes_(bytes), sink_(std::move(sink)), numbering_(bytes) {}

void FindingStream::HandOn(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    ++(held_[i].severity == Severity::Error ? errors_ : warnings_);
    sink_(held_[i]);
  }
  held_.clear();
}

void FindingStream::LineRead(const LineRecord& line) {
  const BesideTheReading beside;
  // The reading went on past the line before: none of its findings is the error's.
  HandOn(held_.size());
  const LinePlace place = numbering_.Next(line);
  AddLineFindings(line.text, place, held_);
  fieldsFrom_ = held_.size();
  AddCoordinateFindings(line.text, place, held_);
  lastLine_ = place.first;
  // Entries beyond the table's capacity are never stored: the reading fails there.
  if (!line.text.empty() && line.text[0] == ' ' &&
      entryLines_.size() < static_cast<std::size_t>(SegmentTable::kCapacity)) {
    entryLines_.push_back(place.first);
  }
}

void FindingStream::Finish(const QuelbRun& run) {
  // The fields of the line the reading failed on are the error finding's.
  const bool failed =
      run.error && run.errorPhase == Phase::Reading && run.failedLine + 1 == run.lineCount;
  HandOn(failed ? fieldsFrom_ : held_.size());
  // A file that quelb could not open has no bytes of its reading to tell of.
  if (run.error && run.errorPhase == Phase::Opening) bytes_ = nullptr;
  const FileView file(run, lastLine_, numbering_.AtEnd(run.endPosition), entryLines_);
  AddEndMarkFinding(file, bytes_, held_);
  if (run.error) held_.push_back(ErrorFinding(file));
  HandOn(held_.size());
}

std::vector<Finding> FindingsOf(const QuelbRun& run, const std::optional<std::string>& bytes) {
  std::optional<MemoryBytes> memory;
  std::optional<ByteScan> scan;
  if (bytes) scan.emplace(memory.emplace(*bytes));
  std::vector<Finding> findings;
  FindingStream stream(scan ? &*scan : nullptr,
                       [&findings](const Finding& finding) { findings.push_back(finding); });
  for (const LineRecord& line : run.lines) stream.LineRead(line);
  stream.Finish(run);
  return findings;
}

std::string FindingLine(const std::string& file, const Finding& finding) {
  std::string line = file;
  if (finding.line > 0) {
    line += ':';
    line += std::to_string(finding.line);
  }
  line += finding.severity == Severity::Error ? ": error: " : ": warning: ";
  return line + finding.text;
}

std::vector<std::string> SummaryLines(const QuelbRun& run, std::size_t errors,
                                      std::size_t warnings) {
  std::vector<std::string> lines;
  std::string read =
      Plural(static_cast<std::size_t>(run.coordinateLines), "coordinate line", "coordinate lines") +
      " read";
  if (!run.error) read += "; " + CutSummary(run.pieces.size());
  lines.push_back(read);
  if (run.error) {
    lines.push_back("quelb ends with status 255 and the report \"" + ReportText(*run.error) +
                    "\"; it does not write TEMP.TXT");
  } else {
    lines.push_back("quelb ends normally, with status 0 and no report");
  }
  lines.push_back(errors + warnings == 0 ? std::string("no findings")
                                         : Plural(errors, "error", "errors") + ", " +
                                               Plural(warnings, "warning", "warnings"));
  return lines;
}

std::vector<std::string> SummaryLines(const QuelbRun& run, const std::vector<Finding>& findings) {
  const auto errors = static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const Finding& f) { return f.severity == Severity::Error; }));
  return SummaryLines(run, errors, findings.size() - errors);
}

int CheckStatus(const QuelbRun& run, std::size_t findings) {
  if (run.error) return 255;
  return findings == 0 ? 0 : 1;
}

int CheckStatus(const QuelbRun& run, const std::vector<Finding>& findings) {
  return CheckStatus(run, findings.size());
}

}  // namespace quelb::check
