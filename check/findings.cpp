#include "check/findings.h"

#include <algorithm>

#include "check/file_bytes.h"
#include "check/line_findings.h"
#include "errors/termination.h"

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

}  // namespace

std::vector<Finding> FindingsOf(const QuelbRun& run, const std::optional<std::string>& bytes) {
  const FileView file(run, bytes);
  std::vector<Finding> findings;
  for (std::size_t i = 0; i < run.lines.size(); ++i) {
    const bool failed = run.error && run.errorPhase == Phase::Reading && i == run.failedLine;
    AddLineFindings(file, i, !failed, findings);
  }
  AddEndMarkFinding(file, findings);
  if (run.error) findings.push_back(ErrorFinding(file));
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

std::vector<std::string> SummaryLines(const QuelbRun& run, const std::vector<Finding>& findings) {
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
  const auto errors = static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const Finding& f) { return f.severity == Severity::Error; }));
  const std::size_t warnings = findings.size() - errors;
  lines.push_back(findings.empty() ? std::string("no findings")
                                   : Plural(errors, "error", "errors") + ", " +
                                         Plural(warnings, "warning", "warnings"));
  return lines;
}

int CheckStatus(const QuelbRun& run, const std::vector<Finding>& findings) {
  if (run.error) return 255;
  return findings.empty() ? 0 : 1;
}

}  // namespace quelb::check
