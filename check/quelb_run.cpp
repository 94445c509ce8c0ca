#include "check/quelb_run.h"

#include <filesystem>
#include <memory>

#include "channels/file_channel.h"
#include "driver/program_steps.h"
#include "driver/read_segment_file.h"
#include "errors/termination.h"
#include "geometry/split_all.h"
#include "os/directory_visit.h"
#include "runs/run.h"

namespace quelb::check {
namespace {

class LineLog : public ReadingObserver {
 public:
  explicit LineLog(QuelbRun& run) : run_(run) {}
  void LineRead(const ChannelTable& channels, std::int16_t channel,
                const TextString& line) override {
    LineRecord record;
    record.start = run_.lines.empty() ? 0 : run_.lines.back().end;
    record.end = InputPosition(channels, channel);
    record.text = std::string(line.view());
    run_.lines.push_back(std::move(record));
    run_.endPosition = run_.lines.back().end;
  }

 private:
  QuelbRun& run_;
};

Phase PhaseOf(const RunTimeError& error) {
  switch (error.phase()) {
    case quelb::Phase::ReadInput:
    case quelb::Phase::TakeLine:
      return Phase::Reading;
    case quelb::Phase::Split:
      return Phase::Splitting;
    default:
      return Phase::Opening;
  }
}

// The pass stopped at the pair it names, before cutting it: the pair stands in the
// table as it was.
std::optional<QuelbRun::Pair> FailedPair(const RunTimeError& error, const SegmentTable& table) {
  const PairContext& pair = error.pair();
  if (pair.first == 0) return std::nullopt;
  return QuelbRun::Pair{pair.first,          pair.second,          table.Entry(pair.first),
                        table.Entry(pair.second), pair.firstLine, pair.secondLine};
}

}  // namespace

QuelbRun RunQuelbOn(const std::string& path) {
  QuelbRun run;
  // The run is too large for the stack.
  const auto quelb = std::make_unique<Run>();
  JobSettings settings;
  settings.arithmetic = ActiveArithmetic();
  const JobOutcome outcome = RunInRunTime(quelb->context, quelb->channels, settings, [&] {
    const std::filesystem::path file(path);
    // A directory that cannot be entered reports as the opening would.
    quelb->context.doing = {quelb::Phase::OpenInput};
    SetProgramStep(Step::ReadOpen);
    DirectoryVisit visit(file.parent_path().string());
    LineLog log(run);
    ReadSegmentFile(*quelb, TextString(file.filename().string()), &log);
    run.coordinateLines = quelb->table.count;
    quelb->context.doing = {quelb::Phase::Split};
    SetProgramStep(Step::SplitAll);
    SplitAll(quelb->table, quelb->filter);
    for (int i = 1; i <= quelb->table.count; ++i) run.pieces.push_back(quelb->table.Entry(i));
  });
  if (!outcome.error) return run;
  const RunTimeError& error = *outcome.error;
  run.error = error;
  run.errorPhase = PhaseOf(error);
  // The pass appends pieces: the count before it is the one already kept.
  if (run.errorPhase != Phase::Splitting) run.coordinateLines = quelb->table.count;
  const bool takingLine = error.phase() == quelb::Phase::TakeLine && !run.lines.empty();
  run.failedLine = takingLine ? run.lines.size() - 1 : run.lines.size();
  run.failedPair = FailedPair(error, quelb->table);
  return run;
}

}  // namespace quelb::check
