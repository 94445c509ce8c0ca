#include "coordinate_lines/coordinate_line.h"

#include <cstdint>
#include <utility>

#include "driver/program_steps.h"
#include "numeric/extended.h"
#include "numeric/single_integers.h"
#include "number_text/text_to_number.h"
#include "text/string_space.h"

namespace quelb {
namespace {

// The program keeps the positions of a coordinate line in single-precision
// variables and computes the start of each search and each field from them; every
// such position is an integer below 2^15, so the Round...ToInteger functions take
// them in integers (numeric/single_integers.h), with the same results and the same
// error 6 as the widened arithmetic of Real.

// The first blank at or after the position start() gives, as its single-precision
// variable. The blank is made before the position is rounded, and both after the step
// is set, so that a fault of either is raised at this step and in this order.
// The blank's text is claimed, not made: it is only looked for.
template <typename Start>
float FindBlank(CodeLocation step, Start start, const TextString& line) {
  SetProgramStep(step);
  const StringClaim blank(1);
  return IntegerToSingle(FindByte(start(), line, ' '));
}

// One field cut right before its conversion, its double value stored in single
// precision (beyond the single range: 6 at the store); the run is told which field.
struct FieldSteps {
  int field;
  CodeLocation cut, convert, store;
};
// The field's text is released after its conversion unless kept is given: the
// program itself holds only the line and one field at a time. Its start and length
// are rounded at the cut.
template <typename Real, typename Start, typename Length>
float ReadField(const FieldSteps& steps, const TextString& line, Start start, Length length,
                TextString* kept) {
  SetCoordinateField(steps.field);
  SetProgramStep(steps.cut);
  const auto convert = [&steps](const auto& field) {
    SetProgramStep(steps.convert);
    const double number = TextToNumber(field.view());
    SetProgramStep(steps.store);
    return Real::FromDouble(number).ToSingle();
  };
  if (kept == nullptr) {
    // The field is read where it stands in the line, claimed as its text would be.
    const std::int16_t from = start();
    return convert(TextPart(line, from, length()));
  }
  TextString field = MiddlePart(line, start(), length());
  const float value = convert(field);
  *kept = std::move(field);
  return value;
}

template <typename Real>
CoordinateFields CutFields(const TextString& line, bool keepTexts) {
  const auto at = [](float position) {
    return [position] { return RoundSingleToInteger<Real>(position); };
  };
  const auto after = [](float position) {
    return [position] { return RoundSumOfSinglesToInteger<Real>(position, 1); };
  };
  const auto between = [](float from, float to) {
    return [from, to] { return RoundDifferenceOfSinglesToInteger<Real>(to, from); };
  };
  const auto constant = [](std::int16_t v) { return [v] { return v; }; };
  // Each field keeps the blank in front of its number; the fourth runs to the end.
  const float p1 = FindBlank(Step::ReadFind1, constant(2), line);
  const float p2 = FindBlank(Step::ReadFind2, after(p1), line);
  const float p3 = FindBlank(Step::ReadFind3, after(p2), line);
  CoordinateFields f;
  const auto keep = [&](int i) { return keepTexts ? &f.text[i] : nullptr; };
  f.value[0] =
      ReadField<Real>({1, Step::ReadCutField1, Step::ReadConvertField1, Step::ReadStoreField1}, line,
                      constant(1), between(1, p1), keep(0));
  f.value[1] =
      ReadField<Real>({2, Step::ReadCutField2, Step::ReadConvertField2, Step::ReadStoreField2}, line,
                      at(p1), between(p1, p2), keep(1));
  f.value[2] =
      ReadField<Real>({3, Step::ReadCutField3, Step::ReadConvertField3, Step::ReadStoreField3}, line,
                      at(p2), between(p2, p3), keep(2));
  f.value[3] =
      ReadField<Real>({4, Step::ReadCutField4, Step::ReadConvertField4, Step::ReadStoreField4}, line,
                      at(p3), constant(TextString::kMaxLength), keep(3));
  SetCoordinateField(0);
  return f;
}

template <typename Real>
Segment Ordered(const CoordinateFields& f) {
  Segment s{f.value[0], f.value[1], f.value[2], f.value[3]};
  // CompareReals of the widened singles, which the backend may order without widening.
  const auto order = [&] { return Real::CompareSingles(s.x1, s.x2); };
  // Two tests in a row, the second on the values the first left: one exchange
  // exactly when x1 >= x2, so a vertical segment is always reversed.
  if (order() == Order::Greater) s = {s.x2, s.y2, s.x1, s.y1};
  if (order() == Order::Equal) s = {s.x2, s.y2, s.x1, s.y1};
  return s;
}

}  // namespace

// The first byte and the blank are compared where they stand; both texts are
// claimed, in the order they would be made, for as long as they would live.
bool IsCoordinateLine(const TextString& line) {
  SetProgramStep(Step::ReadLeftPart);
  const StringClaim first(line.empty() ? 0 : 1);
  SetProgramStep(Step::ReadCompare);
  const StringClaim blank(1);
  return !line.empty() && line.At(1) == ' ';
}

CoordinateFields CutCoordinateLine(const TextString& line) {
  return WithActiveArithmetic([&]<typename Real>() { return CutFields<Real>(line, true); });
}

Segment OrderedSegment(const CoordinateFields& fields) {
  return WithActiveArithmetic([&]<typename Real>() { return Ordered<Real>(fields); });
}

Segment ParseCoordinateLine(const TextString& line) {
  return WithActiveArithmetic(
      [&]<typename Real>() { return Ordered<Real>(CutFields<Real>(line, false)); });
}

}  // namespace quelb
