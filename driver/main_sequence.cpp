/*
 * Drives one job through reading, splitting and writing, which hand the segments on in the run's
 * table, and keeps the phase and step that an error will report.
 */
#include "driver/main_sequence.h"

#include "driver/program_steps.h"
#include "driver/read_segment_file.h"
#include "driver/write_plot_script.h"
#include "geometry/split_all.h"

namespace quelb {

void MainSequence(Run& run) {
  // Reading appends after table.count, so a reused run would otherwise keep its old entries in
  // front.
  run.table.Clear();
  ReadSegmentFile(run);
  // Every failure inside the pass reports the pass as a whole.
  run.context.doing = {Phase::Split};
  SetProgramStep(Step::SplitAll);
  SplitAll(run.table, run.filter);
  run.context.doing = {Phase::WriteOutput};
  WritePlotScript(run.channels, run.table);
  run.context.doing = {Phase::End};
  SetProgramStep(Step::EndProgram);
  EndRun(run.channels);
}

JobOutcome RunJob(Run& run, const JobSettings& settings) {
  return RunInRunTime(run.context, run.channels, settings, [&run] { MainSequence(run); });
}

}  // namespace quelb
