#include "plot/coordinate_line.h"

#include <cstdint>
#include <utility>

#include "plot/program_steps.h"
#include "plot/real_variables.h"
#include "runtime/extended.h"
#include "runtime/text_to_number.h"

namespace quelb {
namespace {

constexpr Extended kOne = Extended::FromInt64(1);  // constant: no start-up order

// The first blank at or after start, as its single-precision variable.
float FindBlank(CodeLocation step, Extended start, const TextString& line) {
  SetProgramStep(step);
  return IntegerToReal(FindText(Integer(start), line, TextString(" "))).ToSingle();
}

// One field cut right before its conversion, its double value stored in single
// precision (beyond the single range: 6 at the store).
struct FieldSteps {
  CodeLocation cut, convert, store;
};
// The field's text is released after its conversion unless kept is given: the
// program itself holds only the line and one field at a time.
float ReadField(const FieldSteps& steps, const TextString& line, Extended start, Extended length,
                TextString* kept) {
  SetProgramStep(steps.cut);
  TextString field = MiddlePart(line, Integer(start), Integer(length));
  SetProgramStep(steps.convert);
  const double number = TextToNumber(field);
  SetProgramStep(steps.store);
  const float value = Extended::FromDouble(number).ToSingle();
  if (kept != nullptr) *kept = std::move(field);
  return value;
}

CoordinateFields CutFields(const TextString& line, bool keepTexts) {
  // Each field keeps the blank in front of its number; the fourth runs to the end.
  const float p1 = FindBlank(Step::ReadFind1, IntegerToReal(2), line);
  const float p2 = FindBlank(Step::ReadFind2, Real(p1) + kOne, line);
  const float p3 = FindBlank(Step::ReadFind3, Real(p2) + kOne, line);
  CoordinateFields f;
  const auto keep = [&](int i) { return keepTexts ? &f.text[i] : nullptr; };
  f.value[0] = ReadField({Step::ReadCutField1, Step::ReadConvertField1, Step::ReadStoreField1},
                         line, kOne, Real(p1) - kOne, keep(0));
  f.value[1] = ReadField({Step::ReadCutField2, Step::ReadConvertField2, Step::ReadStoreField2},
                         line, Real(p1), Real(p2) - Real(p1), keep(1));
  f.value[2] = ReadField({Step::ReadCutField3, Step::ReadConvertField3, Step::ReadStoreField3},
                         line, Real(p2), Real(p3) - Real(p2), keep(2));
  f.value[3] = ReadField({Step::ReadCutField4, Step::ReadConvertField4, Step::ReadStoreField4},
                         line, Real(p3), IntegerToReal(TextString::kMaxLength), keep(3));
  return f;
}

}  // namespace

bool IsCoordinateLine(const TextString& line) {
  SetProgramStep(Step::ReadLeftPart);
  const TextString first = LeftPart(line, 1);
  SetProgramStep(Step::ReadCompare);
  return CompareText(first, TextString(" ")) == Order::Equal;
}

CoordinateFields CutCoordinateLine(const TextString& line) {
  return CutFields(line, true);
}

LineSegment OrderedSegment(const CoordinateFields& f) {
  LineSegment s{f.value[0], f.value[1], f.value[2], f.value[3]};
  // Two tests in a row, the second on the values the first left: one exchange
  // exactly when x1 >= x2, so a vertical segment is always reversed.
  if (CompareReals(Real(s.x1), Real(s.x2)) == Order::Greater) {
    s = {s.x2, s.y2, s.x1, s.y1};
  }
  if (CompareReals(Real(s.x1), Real(s.x2)) == Order::Equal) {
    s = {s.x2, s.y2, s.x1, s.y1};
  }
  return s;
}

LineSegment ParseCoordinateLine(const TextString& line) {
  return OrderedSegment(CutFields(line, false));
}

}  // namespace quelb
