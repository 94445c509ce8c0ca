#include "check/quelb_run.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "channels/file_channel.h"
#include "driver/program_steps.h"
#include "driver/read_segment_file.h"
#include "errors/termination.h"
#include "geometry/split_all.h"
#include "os/opened_folder.h"
#include "runs/run.h"

namespace quelb::check {
namespace {

// Carries the sink's own failure out of the run.
struct SinkFailed {};

class LineLog : public ReadingObserver {
 public:
  LineLog(QuelbRun& run, LineSink& sink) : run_(run), sink_(sink) {}
  void LineRead(const ChannelTable& channels, std::int16_t channel,
                const TextString& line) override {
    // One record, reused from line to line.
    record_.start = run_.endPosition;
    record_.end = InputPosition(channels, channel);
    record_.text.assign(line.view());
    run_.endPosition = record_.end;
    ++run_.lineCount;
    // The sink's own failure (memory, its output) is no failure of quelb's: it is kept
    // and leaves the run as it came, past the run's own handling of errors.
    try {
      sink_.LineRead(record_);
    } catch (...) {
      sinkFailure = std::current_exception();
      throw SinkFailed{};
    }
  }

  std::exception_ptr sinkFailure;

 private:
  QuelbRun& run_;
  LineSink& sink_;
  LineRecord record_;
};

class KeepLines : public LineSink {
 public:
  void LineRead(const LineRecord& line) override { lines.push_back(line); }
  std::vector<LineRecord> lines;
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
  return QuelbRun::Pair{
      pair.first,     pair.second,    table.Entry(pair.first), table.Entry(pair.second),
      pair.firstLine, pair.secondLine};
}

}  // namespace

QuelbRun RunQuelbIn(OsContext where, std::string_view name, LineSink& sink, bool foreseeHost) {
  QuelbRun run;
  // The run is too large for the stack.
  const auto quelb = std::make_unique<Run>(where);
  JobSettings settings;
  settings.arithmetic = ActiveArithmetic();
  LineLog log(run, sink);
  const auto body = [&] {
    ReadSegmentFile(*quelb, TextString(name), &log);
    run.coordinateLines = quelb->table.count;
    quelb->context.doing = {quelb::Phase::Split};
    SetProgramStep(Step::SplitAll);
    SplitAll(quelb->table, quelb->filter);
    for (int i = 1; i <= quelb->table.count; ++i) run.pieces.push_back(quelb->table.Entry(i));
  };
  JobOutcome outcome;
  try {
    outcome = RunInRunTime(quelb->context, quelb->channels, settings, body);
  } catch (const SinkFailed&) {
    // No channel stays open behind it.
    CloseEveryChannel(quelb->channels);
    std::rethrow_exception(log.sinkFailure);
  }
  if (!outcome.error) {
    if (foreseeHost) {
      run.writing = ForeseeWriting(where, run.pieces);
      if (run.writing->error) {
        run.error = run.writing->error;
        run.errorPhase = Phase::Writing;
        run.failedLine = run.lineCount;
      }
    }
    return run;
  }
  const RunTimeError& error = *outcome.error;
  run.error = error;
  run.errorPhase = PhaseOf(error);
  // The pass appends pieces: the count before it is the one already kept.
  if (run.errorPhase != Phase::Splitting) run.coordinateLines = quelb->table.count;
  const bool takingLine = error.phase() == quelb::Phase::TakeLine && run.lineCount > 0;
  run.failedLine = takingLine ? run.lineCount - 1 : run.lineCount;
  run.failedPair = FailedPair(error, quelb->table);
  if (foreseeHost && run.errorPhase == Phase::Opening &&
      error.word() == Error::PathFileAccessError) {
    run.openingBar = where.Layer().explainInput(where.folder(), name);
  }
  return run;
}

QuelbRun RunQuelbOn(const std::string& path, LineSink& sink, bool foreseeHost) {
  const std::filesystem::path file(path);
  const std::string directory = file.parent_path().string();
  if (directory.empty()) {
    return RunQuelbIn(OsContext(), file.filename().string(), sink, foreseeHost);
  }
  // The file's folder as the run's own: its name rules then apply to the file's name
  // alone. A folder that cannot be found reports as the opening of the file would.
  const OpenedFolder folder(directory);
  if (folder.status() != kOsDone) {
    QuelbRun run;
    run.error =
        RunTimeError(folder.status(), Step::ReadOpen, ErrorContext{quelb::Phase::OpenInput});
    return run;
  }
  return RunQuelbIn(folder.Context(), file.filename().string(), sink, foreseeHost);
}

QuelbRun RunQuelbOn(const std::string& path, bool foreseeHost) {
  KeepLines keep;
  QuelbRun run = RunQuelbOn(path, keep, foreseeHost);
  run.lines = std::move(keep.lines);
  return run;
}

QuelbRun RunQuelbIn(OsContext where, std::string_view name, bool foreseeHost) {
  KeepLines keep;
  QuelbRun run = RunQuelbIn(where, name, keep, foreseeHost);
  run.lines = std::move(keep.lines);
  return run;
}

}  // namespace quelb::check
