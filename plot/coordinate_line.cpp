#include "plot/coordinate_line.h"

#include <cstdint>
#include <utility>

#include "plot/program_steps.h"
#include "runtime/extended.h"
#include "runtime/text_to_number.h"

namespace quelb {
namespace {

// The first blank at or after start, as its single-precision variable.
template <typename Real>
float FindBlank(CodeLocation step, Real start, const TextString& line) {
  SetProgramStep(step);
  return IntegerToReal<Real>(FindText(RoundToInteger(start), line, TextString(" "))).ToSingle();
}

// One field cut right before its conversion, its double value stored in single
// precision (beyond the single range: 6 at the store).
struct FieldSteps {
  CodeLocation cut, convert, store;
};
// The field's text is released after its conversion unless kept is given: the
// program itself holds only the line and one field at a time.
template <typename Real>
float ReadField(const FieldSteps& steps, const TextString& line, Real start, Real length,
                TextString* kept) {
  SetProgramStep(steps.cut);
  TextString field = MiddlePart(line, RoundToInteger(start), RoundToInteger(length));
  SetProgramStep(steps.convert);
  const double number = TextToNumber(field);
  SetProgramStep(steps.store);
  const float value = Real::FromDouble(number).ToSingle();
  if (kept != nullptr) *kept = std::move(field);
  return value;
}

template <typename Real>
CoordinateFields CutFields(const TextString& line, bool keepTexts) {
  const Real one = Real::FromInt64(1);
  const auto at = [](float position) { return Real::FromSingle(position); };
  // Each field keeps the blank in front of its number; the fourth runs to the end.
  const float p1 = FindBlank(Step::ReadFind1, IntegerToReal<Real>(2), line);
  const float p2 = FindBlank(Step::ReadFind2, at(p1) + one, line);
  const float p3 = FindBlank(Step::ReadFind3, at(p2) + one, line);
  CoordinateFields f;
  const auto keep = [&](int i) { return keepTexts ? &f.text[i] : nullptr; };
  f.value[0] = ReadField({Step::ReadCutField1, Step::ReadConvertField1, Step::ReadStoreField1},
                         line, one, at(p1) - one, keep(0));
  f.value[1] = ReadField({Step::ReadCutField2, Step::ReadConvertField2, Step::ReadStoreField2},
                         line, at(p1), at(p2) - at(p1), keep(1));
  f.value[2] = ReadField({Step::ReadCutField3, Step::ReadConvertField3, Step::ReadStoreField3},
                         line, at(p2), at(p3) - at(p2), keep(2));
  f.value[3] = ReadField({Step::ReadCutField4, Step::ReadConvertField4, Step::ReadStoreField4},
                         line, at(p3), IntegerToReal<Real>(TextString::kMaxLength), keep(3));
  return f;
}

template <typename Real>
LineSegment Ordered(const CoordinateFields& f) {
  LineSegment s{f.value[0], f.value[1], f.value[2], f.value[3]};
  const auto order = [&] { return CompareReals(Real::FromSingle(s.x1), Real::FromSingle(s.x2)); };
  // Two tests in a row, the second on the values the first left: one exchange
  // exactly when x1 >= x2, so a vertical segment is always reversed.
  if (order() == Order::Greater) s = {s.x2, s.y2, s.x1, s.y1};
  if (order() == Order::Equal) s = {s.x2, s.y2, s.x1, s.y1};
  return s;
}

}  // namespace

bool IsCoordinateLine(const TextString& line) {
  SetProgramStep(Step::ReadLeftPart);
  const TextString first = LeftPart(line, 1);
  SetProgramStep(Step::ReadCompare);
  return CompareText(first, TextString(" ")) == Order::Equal;
}

CoordinateFields CutCoordinateLine(const TextString& line) {
  return WithActiveArithmetic([&]<typename Real>() { return CutFields<Real>(line, true); });
}

LineSegment OrderedSegment(const CoordinateFields& fields) {
  return WithActiveArithmetic([&]<typename Real>() { return Ordered<Real>(fields); });
}

LineSegment ParseCoordinateLine(const TextString& line) {
  return WithActiveArithmetic(
      [&]<typename Real>() { return Ordered<Real>(CutFields<Real>(line, false)); });
}

}  // namespace quelb
