#include "svg/coordinate_line.h"

#include <utility>

#include "runtime/text_to_number.h"

namespace quelb::svg {
namespace {

const TextString& Blank() {
  static const TextString blank(" ");
  return blank;
}

const Extended kOne = Extended::FromInt64(1);

// Positions are single-precision values; starts and lengths are formed in extended
// precision and handed to the text services through RoundToInteger, so a start
// beyond 32767 raises 6 and a negative length raises 5, as in quelb's reader.
float FindBlankFrom(const TextString& line, Extended start) {
  return IntegerToReal(FindText(RoundToInteger(start), line, Blank())).ToSingle();
}

float ConvertField(const TextString& line, Extended start, Extended length) {
  const TextString field = MiddlePart(line, RoundToInteger(start), RoundToInteger(length));
  return Extended::FromDouble(TextToNumber(field)).ToSingle();
}

}  // namespace

bool IsCoordinateLine(const TextString& line) {
  return CompareText(LeftPart(line, 1), Blank()) == Order::Equal;
}

Segment CutCoordinateLine(const TextString& line) {
  const float p1 = FindBlankFrom(line, Extended::FromInt64(2));
  const float p2 = FindBlankFrom(line, Extended::FromSingle(p1) + kOne);
  const float p3 = FindBlankFrom(line, Extended::FromSingle(p2) + kOne);
  const Extended e1 = Extended::FromSingle(p1);
  const Extended e2 = Extended::FromSingle(p2);
  const Extended e3 = Extended::FromSingle(p3);

  // Each field keeps the blank in front of its number; the fourth runs to the end.
  Segment s;
  s.x1 = ConvertField(line, kOne, e1 - kOne);
  s.y1 = ConvertField(line, e1, e2 - e1);
  s.x2 = ConvertField(line, e2, e3 - e2);
  s.y2 = ConvertField(line, e3, Extended::FromInt64(TextString::kMaxLength));

  // Two tests in a row, the second on the values after the first: one exchange
  // exactly when x1 >= x2 as read.
  const auto exchange = [&s] {
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
  };
  if (CompareReals(Extended::FromSingle(s.x1), Extended::FromSingle(s.x2)) == Order::Greater)
    exchange();
  if (CompareReals(Extended::FromSingle(s.x1), Extended::FromSingle(s.x2)) == Order::Equal)
    exchange();
  return s;
}

}  // namespace quelb::svg
