// How a job starts and ends inside the run time, how the program starts and ends
// around its job, and the report that a run-time error prints.
#pragma once

#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "channels/channel_table.h"
#include "errors/run_time_error.h"
#include "numeric/extended.h"
#include "numeric/numeric_environment.h"
#include "runs/run_context.h"

namespace quelb {

// The report bytes of an error in a fixed buffer: making and printing it allocates
// nothing, so a report of 7 "Out of memory" is printed when no memory is left. The
// one place where a report is made.
class ReportBytes {
 public:
  ReportBytes(ErrorWord word, CodeLocation where);
  explicit ReportBytes(const RunTimeError& error) : ReportBytes(error.word(), error.where()) {}
  std::string_view view() const { return {bytes_, size_}; }

 private:
  void Append(std::string_view piece);
  void AppendHex4(std::uint16_t value);

  // CR LF, the longest message, the location part and CR LF fit with room to spare.
  char bytes_[128];
  std::size_t size_ = 0;
};

// The report bytes of an error, as printed on standard output.
std::string ErrorReport(ErrorWord word, CodeLocation where);

struct JobSettings {
  Arithmetic arithmetic = Arithmetic::Hardware;
  // Where each report goes the moment it is made (the program: its console, without
  // allocating); null: into the outcome's report.
  void (*report)(std::string_view bytes) = nullptr;
};

struct JobOutcome {
  int status = 0;                      // 0, or 255 after a run-time error
  std::optional<RunTimeError> error;   // the error the job ended with
  std::string report;                  // the reports, when no place was given for them
};

// Runs a job's body inside the run time on this thread: the run's context in force
// (runs/run_context.h), the numeric unit's state and the job's arithmetic installed,
// and back as they were when it returns. A run-time error raised anywhere in the body,
// and an allocation that finds no memory left (as 7 "Out of memory" at the step under
// way), ends the job: its report is made, then every channel of the run is closed (a
// failure while closing is reported in turn), and the outcome has status 255. A body
// that returns has ended normally. Nothing is printed and the process goes on.
template <typename Body>
JobOutcome RunInRunTime(RunContext& context, ChannelTable& channels, const JobSettings& settings,
                        Body&& body);

// The program's entry around its job: the host's set-up and the NO87 line, then the
// job (given the settings: the arithmetic NO87 chose, the console for the reports),
// then the key wait after a report on the console, and the end of the process with
// the job's status.
[[noreturn]] void RunProgram(JobOutcome (*job)(const JobSettings& settings));

// The normal end of a run: every channel closed, nothing printed. A failure while
// closing is raised like any other run-time error.
void EndRun(ChannelTable& channels);

// --- Implementation.
namespace detail {
class JobEnd {
 public:
  JobEnd(ChannelTable& channels, const JobSettings& settings, JobOutcome& outcome)
      : channels_(channels), settings_(settings), outcome_(outcome) {}
  void After(const RunTimeError& error);

 private:
  void Report(const RunTimeError& error);
  ChannelTable& channels_;
  const JobSettings& settings_;
  JobOutcome& outcome_;
};
}  // namespace detail

template <typename Body>
JobOutcome RunInRunTime(RunContext& context, ChannelTable& channels, const JobSettings& settings,
                        Body&& body) {
  JobOutcome outcome;
  const RunScope scope(context);
  const NumericJobScope numeric(settings.arithmetic);
  detail::JobEnd end(channels, settings, outcome);
  try {
    body();
  } catch (const RunTimeError& error) {
    end.After(error);
  } catch (const std::bad_alloc&) {
    // Any allocation that finds no memory left (a text, a file name, a number's
    // digits) fails as 7 at the program step under way; the end after an error
    // allocates nothing.
    end.After(context.ErrorOf(Error::OutOfMemory));
  }
  return outcome;
}

}  // namespace quelb
