#include "check/check_file.h"

#include "check/file_bytes.h"

namespace quelb::check {

FileCheck CheckFile(const std::string& path) {
  FileCheck check;
  check.run = RunQuelbOn(path);
  // Read again only when the reading found the file; a pipe is not read twice.
  const std::optional<std::string> bytes = check.run.errorPhase == Phase::Opening && check.run.error
                                               ? std::nullopt
                                               : ReadRegularFile(path);
  check.findings = FindingsOf(check.run, bytes);
  for (const Finding& finding : check.findings) {
    check.findingLines.push_back(FindingLine(path, finding));
  }
  check.summaryLines = SummaryLines(check.run, check.findings);
  check.status = CheckStatus(check.run, check.findings);
  return check;
}

FileCheck CheckFile(const std::string& path, const std::optional<std::string>& bytes) {
  FileCheck check;
  check.run = RunQuelbOn(path);
  const bool found = !(check.run.errorPhase == Phase::Opening && check.run.error);
  check.findings = FindingsOf(check.run, found ? bytes : std::nullopt);
  for (const Finding& finding : check.findings) {
    check.findingLines.push_back(FindingLine(path, finding));
  }
  check.summaryLines = SummaryLines(check.run, check.findings);
  check.status = CheckStatus(check.run, check.findings);
  return check;
}

}  // namespace quelb::check
