// The error quelb would end with, at its line, with a cause in plain words.
#include <string>

#include "check/line_findings.h"
#include "driver/program_steps.h"
#include "errors/message_table.h"

namespace quelb::check {
namespace {

// The conversion and the store of each field (1 to 4): a failure there is the
// number's; at the cut, the field's.
constexpr CodeLocation kConvertStep[] = {Step::ReadConvertField1, Step::ReadConvertField2,
                                         Step::ReadConvertField3, Step::ReadConvertField4};
// Both tables are indexed by field - 1, so their order must stay that of the fields: field 3 is
// converted at kConvertStep[2] and stored at kStoreStep[2].
constexpr CodeLocation kStoreStep[] = {Step::ReadStoreField1, Step::ReadStoreField2,
                                       Step::ReadStoreField3, Step::ReadStoreField4};

// An empty result means that no cause is known; ErrorFinding then gives the bare message without a
// colon after it.
std::string OpeningCause(InputBar bar) {
  switch (bar) {
    case InputBar::IsDirectory:
      return "this is a folder, not a file";
    case InputBar::IsNoFile:
      return "this is a socket, not a file";
    case InputBar::NotReadable:
      return "there is no permission to read this file";
    case InputBar::FolderNotSearchable:
      return "there is no permission to look into a folder on the way to this file";
    case InputBar::Unknown:
      break;
  }
  return "";
}

// The error word alone does not settle the cause, so it is matched with the step or the field too.
// An Overflow while converting is a number beyond 1.8E+308; while storing it is one like 1E+39,
// which converts well but exceeds 3.4E+38. A combination not matched here gives an empty text.
std::string ReadingCause(const RunTimeError& error, const FailurePlace& failure) {
  const ErrorWord word = error.word();
  const CodeLocation step = error.where();
  const int field = error.field();
  // The test of field has to come first: with field 0 the index would be -1.
  const bool converting = field > 0 && step == kConvertStep[field - 1];
  const bool storing = field > 0 && step == kStoreStep[field - 1];
  const std::string name = "field " + std::to_string(field);
  if (word == Error::IllegalFunctionCall && field > 0) {
    std::string cause =
        "this coordinate line has fewer than four fields (a coordinate line is a blank and four "
        "numbers separated by single blanks)";
    if (!failure.separators.empty()) {
      cause += ": it has " + failure.separators +
               " between its numbers, and quelb cuts the fields at blanks only";
    }
    return cause;
  }
  if (word == Error::IllegalFunctionCall && step == Step::ReadLine) {
    std::string cause = "this line is longer than 32767 bytes";
    // Without a joined range only the length limit is named, as the line may simply be that long.
    if (failure.joinedFirst > 0) {
      cause += ": lines " + std::to_string(failure.joinedFirst) + " to " +
               std::to_string(failure.joinedLast) +
               " end in line feeds without carriage returns (as in a file saved with LF line "
               "ends), and quelb, which ends a line only at a carriage return, reads them as one "
               "line of " +
               std::to_string(failure.joinedLength) + " bytes";
    }
    return cause;
  }
  if (word == Error::OutOfStringSpace) return "this line is too long to be held";
  if (word == Error::TypeMismatch && converting) {
    return "the type mark after the number in " + name +
           " does not fit it (% needs a whole number from -32768 to 32767, & one from "
           "-2147483648 to 2147483647)";
  }
  if (word == Error::Overflow && converting) {
    return "the number in " + name + " is too large (beyond about 1.8E+308)";
  }
  if (word == Error::Overflow && storing) {
    return "the number in " + name +
           " is beyond the range of the drawing's numbers (about 3.4E+38)";
  }
  if (word == Error::SubscriptOutOfRange && step == Step::ReadStoreEntry) {
    return "this is coordinate line 3001, and quelb holds at most 3000 segments";
  }
  if (word == Error::FileNotFound) return "there is no such file";
  return "";
}

std::string SplittingCause(ErrorWord word) {
  if (word == Error::SubscriptOutOfRange) {
    return "the cut needs more than the 3000 segments quelb can hold";
  }
  if (word == Error::Overflow) {
    return "two segments overlap on one sloping line, or a crossing point lies beyond the "
           "range of the drawing's numbers (about 3.4E+38)";
  }
  if (word == Error::DivisionByZero) return "two segments overlap on one sloping line";
  return "";
}

// "the segment from (0, 0) to (4, 4) on line 3", or "a piece of line 3, from ... to
// ..." for a piece of the cut, which keeps the line of the segment it was cut from.
std::string PairText(const QuelbRun& run, int entry, const Segment& s, int line) {
  // Entries count from 1 and those read from the file come first: after 5 coordinate lines, entry
  // 5 is a segment as read and entry 6 a piece made by the cut.
  const bool piece = entry > run.coordinateLines;
  std::string text =
      piece ? "a piece of line " + std::to_string(line) + ", from (" : "the segment from (";
  text += NumberText(s.x1) + ", " + NumberText(s.y1) + ") to (" + NumberText(s.x2) + ", " +
          NumberText(s.y2) + ")";
  if (!piece) text += " on line " + std::to_string(line);
  return text;
}

}  // namespace

// Needs a run that ended with an error, as run.error is dereferenced untested;
// FindingStream::Finish calls it only then. The line starts at 0, which FindingLine prints as no
// line number, and stays so for failures of opening and writing, which concern the file as a
// whole.
Finding ErrorFinding(const FileView& file) {
  const QuelbRun& run = file.run();
  const RunTimeError& error = *run.error;
  Finding finding{0, Severity::Error, std::string(ErrorMessageText(error.word()))};
  std::string cause;
  if (run.errorPhase == Phase::Writing) {
    cause = run.writing->cause;
  } else if (run.errorPhase == Phase::Splitting) {
    cause = SplittingCause(error.word());
    // A full table is the whole cut's fault, not the pair's that found it full.
    if (run.failedPair && error.word() != Error::SubscriptOutOfRange) {
      const QuelbRun::Pair& pair = *run.failedPair;
      cause += "; here " + PairText(run, pair.first, pair.a, pair.firstLine) + " and " +
               PairText(run, pair.second, pair.b, pair.secondLine);
      // A finding has room for one line, so it stands at the first segment's; the second segment's
      // line appears only in the text.
      finding.line = pair.firstLine;
    }
  } else {
    // Only an access error has its cause in openingBar. Other opening errors, such as
    // FileNotFound, are worded by ReadingCause.
    cause = run.errorPhase == Phase::Opening && error.word() == Error::PathFileAccessError
                ? OpeningCause(run.openingBar)
                : ReadingCause(error, file.failure());
    if (run.errorPhase == Phase::Reading) finding.line = error.line();
    // A line not read whole was never delivered: it begins where the reading stopped.
    if (run.errorPhase == Phase::Reading && error.where() == Step::ReadLine) {
      // This replaces the line taken from the error just above, so it has to come after it.
      finding.line = file.FirstLine(run.lineCount);
    }
  }
  if (!cause.empty()) {
    finding.text += ": ";
    finding.text += cause;
  }
  return finding;
}

}  // namespace quelb::check
