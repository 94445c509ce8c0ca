/*
 * Checks one plot script by running quelb's reading and cut on it and turning the outcome into
 * findings, summary lines and a status. The overload with a sink makes the findings while the run
 * goes on, through a FindingStream, and the one that takes only a path collects them from it. The
 * overload with bytes lets the run end first and then builds the findings from the lines it kept.
 */
#include "check/check_file.h"

#include <fstream>
#include <new>
#include <optional>

#include "check/file_bytes.h"

namespace quelb::check {

FileCheck CheckFile(const std::string& path, const FindingSink& sink) {
  // The bytes are scanned beside quelb's own reading, from a second opening made
  // before the run enters the file's directory; a pipe is not read twice.
  std::filebuf file;
  std::optional<ByteScan> bytes;
  if (OpenRegularFile(path, file)) bytes.emplace(file);
  FindingStream stream(bytes ? &*bytes : nullptr, sink);
  FileCheck check;
  check.run = RunQuelbOn(path, stream);
  // Thrown before Finish, so findings still held for the last line never reach the sink.
  if (check.run.error && check.run.error->word() == Error::OutOfMemory) throw std::bad_alloc();
  stream.Finish(check.run);
  check.summaryLines = SummaryLines(check.run, stream.errors(), stream.warnings());
  check.status = CheckStatus(check.run, stream.errors() + stream.warnings());
  return check;
}

FileCheck CheckFile(const std::string& path) {
  std::vector<Finding> findings;
  FileCheck check =
      CheckFile(path, [&findings](const Finding& finding) { findings.push_back(finding); });
  for (const Finding& finding : findings) check.findingLines.push_back(FindingLine(path, finding));
  check.findings = std::move(findings);
  return check;
}

FileCheck CheckFile(const std::string& path, const std::optional<std::string>& bytes) {
  FileCheck check;
  check.run = RunQuelbOn(path);
  // The bytes are withheld when the opening failed, since no reading took place that they could
  // describe.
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
