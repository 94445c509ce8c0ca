// The library's runs: each job on a run value of its own (segment table, pair filter,
// channels, string space, step), in its own folder or memory side, in its own
// arithmetic on its own thread, so that any number of threads may run jobs at once;
// nothing of one run is seen by another.
#include "api/run_job.h"

#include <cfenv>
#include <memory>

#include "api/run_pool.h"
#include "check/findings.h"
#include "check/quelb_run.h"
#include "driver/main_sequence.h"
#include "driver/program_steps.h"
#include "errors/run_time_error.h"
#include "errors/termination.h"
#include "numeric/extended.h"
#include "numeric/numeric_environment.h"
#include "os/job_signals.h"
#include "os/memory/memory_os.h"
#include "os/opened_folder.h"
#include "os/os_layer.h"
#include "runs/run.h"

namespace quelb::api {
namespace {

Arithmetic Chosen(JobArithmetic arithmetic) {
  switch (arithmetic) {
    case JobArithmetic::Hardware:
      return Arithmetic::Hardware;
    case JobArithmetic::Software:
      return Arithmetic::Software;
    case JobArithmetic::Environment:
      break;
  }
  return ArithmeticFromEnvironment();
}

// The caller's numeric unit, as it was before a run installed the one every run needs,
// put back when the run is over.
class CallersNumericUnit {
 public:
  CallersNumericUnit() { std::fegetenv(&environment_); }
  ~CallersNumericUnit() { std::fesetenv(&environment_); }
  CallersNumericUnit(const CallersNumericUnit&) = delete;
  CallersNumericUnit& operator=(const CallersNumericUnit&) = delete;

 private:
  std::fenv_t environment_;
};

// The main sequence on a borrowed run in where, as quelb's main runs it, with the
// pieces of the table once the pass has completed (whatever the writing did after it).
JobOutcome RunSequence(OsContext where, JobArithmetic arithmetic) {
  const BorrowedRun run(where);
  JobSettings settings;
  settings.arithmetic = Chosen(arithmetic);
  const CallersNumericUnit unit;
  const JobSignalsHeld signals;
  quelb::JobOutcome job = RunJob(*run, settings);
  JobOutcome outcome;
  outcome.status = job.status;
  outcome.report = std::move(job.report);
  const Phase phase = job.error ? job.error->phase() : Phase::End;
  outcome.cut = phase == Phase::WriteOutput || phase == Phase::End;
  if (outcome.cut) {
    outcome.pieces.reserve(static_cast<std::size_t>(run->table.count));
    for (int i = 1; i <= run->table.count; ++i) outcome.pieces.push_back(run->table.Entry(i));
  }
  return outcome;
}

// A run that failed before its first step: the report quelb gives for it.
JobOutcome FailedAtOpen(OsStatus status) {
  JobOutcome outcome;
  outcome.status = 255;
  outcome.report = ReportBytes(status, Step::ReadOpen).view();
  return outcome;
}

}  // namespace

JobOutcome RunFolderJob(std::string_view folder, JobArithmetic arithmetic) {
  if (folder.empty()) return RunSequence(OsContext(), arithmetic);
  // A folder that cannot be found fails as the opening of the drawing there.
  const OpenedFolder opened(folder);
  if (opened.status() != kOsDone) return FailedAtOpen(opened.status());
  return RunSequence(opened.Context(), arithmetic);
}

JobOutcome RunMemoryJob(std::string_view input, JobArithmetic arithmetic) {
  memory::MemoryOs os;
  os.SetFile("VKT_TEMP.TXT", std::string(input));
  JobOutcome outcome = RunSequence(os.Context(), arithmetic);
  outcome.output = os.TakeFile("TEMP.TXT");
  return outcome;
}

CheckOutcome RunCheckJob(std::string_view input, std::string_view name, JobArithmetic arithmetic) {
  CheckOutcome outcome;
  const std::string file(name.empty() ? std::string_view("VKT_TEMP.TXT") : name);
  memory::MemoryOs os;
  os.SetFile("VKT_TEMP.TXT", std::string(input));
  check::QuelbRun run;
  {
    const CallersNumericUnit unit;
    const NumericJobScope numeric(Chosen(arithmetic));
    // As quelb-check does, with the writing foreseen: in memory nothing is in its way.
    run = check::RunQuelbIn(os.Context(), "VKT_TEMP.TXT", true);
  }
  const std::vector<check::Finding> findings = check::FindingsOf(run, std::string(input));
  const std::vector<std::string> summary = check::SummaryLines(run, findings);
  outcome.status = check::CheckStatus(run, findings);
  for (const check::Finding& finding : findings) {
    outcome.report += check::FindingLine(file, finding) + '\n';
    outcome.findings.push_back(
        {finding.line, finding.severity == check::Severity::Error, finding.text});
  }
  for (const std::string& line : summary) outcome.report += line + '\n';
  return outcome;
}

}  // namespace quelb::api
