// The error quelb would end with, at its line, with a cause in plain words.
#include <string>

#include "check/line_findings.h"
#include "driver/program_steps.h"
#include "errors/message_table.h"

namespace quelb::check {
namespace {

// The field (1 to 4) whose cutting, conversion or storing failed at step, or 0.
int FieldOfStep(CodeLocation step) {
  const CodeLocation fields[4][3] = {
      {Step::ReadCutField1, Step::ReadConvertField1, Step::ReadStoreField1},
      {Step::ReadCutField2, Step::ReadConvertField2, Step::ReadStoreField2},
      {Step::ReadCutField3, Step::ReadConvertField3, Step::ReadStoreField3},
      {Step::ReadCutField4, Step::ReadConvertField4, Step::ReadStoreField4},
  };
  for (int k = 0; k < 4; ++k) {
    for (const CodeLocation at : fields[k]) {
      if (at == step) return k + 1;
    }
  }
  return 0;
}

bool IsConvertStep(CodeLocation step) {
  return step == Step::ReadConvertField1 || step == Step::ReadConvertField2 ||
         step == Step::ReadConvertField3 || step == Step::ReadConvertField4;
}
bool IsStoreStep(CodeLocation step) {
  return step == Step::ReadStoreField1 || step == Step::ReadStoreField2 ||
         step == Step::ReadStoreField3 || step == Step::ReadStoreField4;
}

std::string ReadingCause(ErrorWord word, CodeLocation step) {
  const int field = FieldOfStep(step);
  std::string name = "field ";
  name += std::to_string(field);
  if (word == Error::IllegalFunctionCall && field > 0) {
    return "this coordinate line has fewer than four fields (a coordinate line is a blank "
           "and four numbers separated by single blanks)";
  }
  if (word == Error::IllegalFunctionCall && step == Step::ReadLine) {
    return "this line is longer than 32767 bytes";
  }
  if (word == Error::OutOfStringSpace) return "this line is too long to be held";
  if (word == Error::TypeMismatch && IsConvertStep(step)) {
    return "the type mark after the number in " + name +
           " does not fit it (% needs a whole number from -32768 to 32767, & one from "
           "-2147483648 to 2147483647)";
  }
  if (word == Error::Overflow && IsConvertStep(step)) {
    return "the number in " + name + " is too large (beyond about 1.8E+308)";
  }
  if (word == Error::Overflow && IsStoreStep(step)) {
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

// "the segment from (0, 0) to (4, 4) on line 3", or "the piece ..." for a piece of
// the cut, which has no line of its own.
std::string PairText(const FileView& file, int entry, const Segment& s) {
  const int line = file.LineOfEntry(entry);
  std::string text = line > 0 ? "the segment from (" : "the piece of the cut from (";
  text += NumberText(s.x1) + ", " + NumberText(s.y1) + ") to (" + NumberText(s.x2) + ", " +
          NumberText(s.y2) + ")";
  if (line > 0) text += " on line " + std::to_string(line);
  return text;
}

}  // namespace

Finding ErrorFinding(const FileView& file) {
  const QuelbRun& run = file.run();
  const RunTimeError& error = *run.error;
  Finding finding{0, Severity::Error, std::string(ErrorMessageText(error.word()))};
  std::string cause;
  if (run.errorPhase == Phase::Splitting) {
    cause = SplittingCause(error.word());
    if (run.failedPair) {
      const QuelbRun::Pair& pair = *run.failedPair;
      cause += "; here " + PairText(file, pair.first, pair.a) + " and " +
               PairText(file, pair.second, pair.b);
      finding.line = file.LineOfEntry(pair.first);
      if (finding.line == 0) finding.line = file.LineOfEntry(pair.second);
    }
  } else {
    cause = ReadingCause(error.word(), error.where());
    if (run.errorPhase == Phase::Reading) finding.line = file.FirstLine(run.failedLine);
  }
  if (!cause.empty()) {
    finding.text += ": ";
    finding.text += cause;
  }
  return finding;
}

}  // namespace quelb::check
