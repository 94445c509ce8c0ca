// The serialised runs: the product keeps one run's state in namespace-scope tables
// (segments, pair filter, channels, string space, the step under way) and in one
// arithmetic switch, so a run takes the process-wide lock, puts that state as a fresh
// process has it, runs the phases as quelb's main sequence does and catches what
// quelb's entry point would report.
#include "api/run_job.h"

#include <cfenv>
#include <mutex>
#include <new>

#include "channels/file_channel.h"
#include "check/findings.h"
#include "check/quelb_run.h"
#include "driver/program_steps.h"
#include "driver/read_segment_file.h"
#include "driver/write_plot_script.h"
#include "errors/run_time_error.h"
#include "errors/termination.h"
#include "geometry/segment_table.h"
#include "geometry/split_all.h"
#include "numeric/extended.h"
#include "numeric/numeric_environment.h"
#include "os/directory_visit.h"
#include "os/job_signals.h"
#include "os/memory/memory_os.h"

namespace quelb::api {
namespace {

std::mutex runLock;

// Where the reports of channels that fail to close go (CloseEveryChannel takes a plain
// function); only the run holding the lock sets it.
std::string* reportSink = nullptr;

void AppendReport(const RunTimeError& error) {
  if (reportSink != nullptr) reportSink->append(ReportBytes(error.word(), error.where()).view());
}

// The process as a run needs it, for the time of one run, and as it was afterwards:
// the lock held, the numeric unit in the program's state, the arithmetic chosen, the
// tables as at program start.
class RunScope {
 public:
  explicit RunScope(JobArithmetic arithmetic)
      : lock_(runLock), previous_(ActiveArithmetic()) {
    std::fegetenv(&environment_);
    InstallNumericEnvironment();
    switch (arithmetic) {
      case JobArithmetic::Environment: SelectArithmeticFromEnvironment(); break;
      case JobArithmetic::Hardware: SelectArithmetic(Arithmetic::Hardware); break;
      case JobArithmetic::Software: SelectArithmetic(Arithmetic::Software); break;
    }
    ResetSegmentTable();
    SetProgramStep({});
  }
  ~RunScope() {
    SelectArithmetic(previous_);
    std::fesetenv(&environment_);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
  Arithmetic previous_;
  std::fenv_t environment_;
  JobSignalsHeld signals_;
};

// The main sequence's phases and the normal end's closing, with quelb's ending after
// an error: the report, then every channel closed, each failure reported in turn.
void RunPhases(JobOutcome& outcome) {
  outcome.report.reserve(512);  // the reports then need no allocation
  try {
    try {
      segmentTable.count = 0;
      ReadSegmentFile();
      SetProgramStep(Step::SplitAll);
      SplitAll(segmentTable);
      outcome.cut = true;
      outcome.pieces.reserve(static_cast<std::size_t>(segmentTable.count));
      for (int i = 1; i <= segmentTable.count; ++i) outcome.pieces.push_back(segmentTable.Entry(i));
      WritePlotScript();
      SetProgramStep(Step::EndProgram);
      CloseAllFiles();
      return;
    } catch (const std::bad_alloc&) {
      throw RunTimeError(Error::OutOfMemory, CurrentProgramStep());
    }
  } catch (const RunTimeError& error) {
    outcome.status = 255;
    outcome.report.append(ReportBytes(error.word(), error.where()).view());
    reportSink = &outcome.report;
    CloseEveryChannel(AppendReport);
    reportSink = nullptr;
  }
}

}  // namespace

JobOutcome RunFolderJob(std::string_view folder, JobArithmetic arithmetic) {
  JobOutcome outcome;
  RunScope scope(arithmetic);
  try {
    // A folder that cannot be entered fails as the opening of the drawing there.
    SetProgramStep(Step::ReadOpen);
    DirectoryVisit visit(folder);
    RunPhases(outcome);
  } catch (const RunTimeError& error) {
    outcome.status = 255;
    outcome.report = ReportBytes(error.word(), error.where()).view();
  }
  return outcome;
}

JobOutcome RunMemoryJob(std::string_view input, JobArithmetic arithmetic) {
  JobOutcome outcome;
  RunScope scope(arithmetic);
  memory::MemoryOs os;
  os.SetFile("VKT_TEMP.TXT", std::string(input));
  RunPhases(outcome);
  outcome.output = os.TakeFile("TEMP.TXT");
  return outcome;
}

CheckOutcome RunCheckJob(std::string_view input, std::string_view name, JobArithmetic arithmetic) {
  CheckOutcome outcome;
  const std::string file(name.empty() ? std::string_view("VKT_TEMP.TXT") : name);
  std::vector<check::Finding> findings;
  std::vector<std::string> summary;
  {
    RunScope scope(arithmetic);
    memory::MemoryOs os;
    os.SetFile("VKT_TEMP.TXT", std::string(input));
    const check::QuelbRun run = check::RunQuelbOn("VKT_TEMP.TXT");
    findings = check::FindingsOf(run, std::string(input));
    summary = check::SummaryLines(run, findings);
    outcome.status = check::CheckStatus(run, findings);
  }
  for (const check::Finding& finding : findings) {
    outcome.report += check::FindingLine(file, finding) + '\n';
    outcome.findings.push_back(
        {finding.line, finding.severity == check::Severity::Error, finding.text});
  }
  for (const std::string& line : summary) outcome.report += line + '\n';
  return outcome;
}

}  // namespace quelb::api
