#include "check/quelb_run.h"

#include <filesystem>

#include "driver/read_segment_file.h"
#include "geometry/classify_pair.h"
#include "geometry/split_all.h"
#include "os/directory_visit.h"
#include "driver/program_steps.h"
#include "channels/file_channel.h"

namespace quelb::check {
namespace {

class LineLog : public ReadingObserver {
 public:
  LineLog(QuelbRun& run, LineSink& sink) : run_(run), sink_(sink) {}
  void LineRead(std::int16_t channel, const TextString& line) override {
    // One record, reused from line to line.
    record_.start = run_.endPosition;
    record_.end = InputPosition(channel);
    record_.text.assign(line.view());
    run_.endPosition = record_.end;
    ++run_.lineCount;
    sink_.LineRead(record_);
  }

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

// A failure at these steps belongs to the line just read; at the others (the end
// test, selecting, reading) to the line being read.
bool WhileHandlingALine(CodeLocation step) {
  return step.offset >= Step::ReadLeftPart.offset && step.offset <= Step::ReadStoreEntry.offset;
}

// The pass stops at the pair whose crossing fails, before cutting it, so that pair
// still stands in the table: the first pair in the pass's order whose classification
// raises the same error. (A pair before it that a later cut shortened could raise
// now though it did not then; a drawing with two such pairs is rare.)
std::optional<QuelbRun::Pair> FailingPair(ErrorWord word) {
  if (word != Error::Overflow && word != Error::DivisionByZero) return std::nullopt;
  for (int i = 1; i < segmentTable.count; ++i) {
    for (int j = i + 1; j <= segmentTable.count; ++j) {
      const Segment a = segmentTable.Entry(i);
      const Segment b = segmentTable.Entry(j);
      try {
        ClassifyPair(a, b);
      } catch (const RunTimeError& error) {
        if (error.word() == word) return QuelbRun::Pair{i, j, a, b};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

QuelbRun RunQuelbOn(const std::string& path, LineSink& sink) {
  QuelbRun run;
  ResetSegmentTable();
  try {
    const std::filesystem::path file(path);
    // A directory that cannot be entered reports as the opening would.
    SetProgramStep(Step::ReadOpen);
    DirectoryVisit visit(file.parent_path().string());
    LineLog log(run, sink);
    run.errorPhase = Phase::Reading;
    ReadSegmentFile(TextString(file.filename().string()), &log);
    run.coordinateLines = segmentTable.count;
    run.errorPhase = Phase::Splitting;
    SetProgramStep(Step::SplitAll);
    SplitAll(segmentTable);
    for (int i = 1; i <= segmentTable.count; ++i) run.pieces.push_back(segmentTable.Entry(i));
  } catch (const RunTimeError& error) {
    CloseEveryChannel();
    run.error = error;
    if (run.errorPhase == Phase::Splitting) run.failedPair = FailingPair(error.word());
    const CodeLocation step = error.where();
    if (run.errorPhase == Phase::Reading) {
      run.coordinateLines = segmentTable.count;
      if (step.offset <= Step::ReadOpen.offset) run.errorPhase = Phase::Opening;
      run.failedLine =
          WhileHandlingALine(step) && run.lineCount > 0 ? run.lineCount - 1 : run.lineCount;
      // A coordinate line is counted before it is cut, so a line that fails is in
      // the count without being stored.
      if (step.offset >= Step::ReadFind1.offset && step.offset <= Step::ReadStoreEntry.offset) {
        --run.coordinateLines;
      }
    }
  } catch (...) {
    // The sink's own failure (memory, its output): no channel stays open behind it.
    CloseEveryChannel();
    throw;
  }
  return run;
}

QuelbRun RunQuelbOn(const std::string& path) {
  KeepLines keep;
  QuelbRun run = RunQuelbOn(path, keep);
  run.lines = std::move(keep.lines);
  return run;
}

}  // namespace quelb::check
