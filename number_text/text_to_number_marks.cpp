#include "number_text/powers_of_ten.h"
#include "number_text/text_to_number_steps.h"

namespace quelb::text_number {

bool TakeTypeMark(int mark, const MarkFacts& facts) {
  bool fits = false;
  switch (mark) {
    case '!':
    case '#':
      return true;
    case '%':
      fits = facts.fitsInteger16;
      break;
    case '&':
      fits = facts.fitsInteger32;
      break;
    case '@':
      fits = facts.decimalForm && facts.fitsCurrency;
      break;
    default:
      // Not a mark: it and everything after it are left alone.
      return false;
  }
  if (!fits && !facts.empty) RaiseRunTimeError(Error::TypeMismatch);
  return true;
}

bool IsTypeMark(int byte) {
  return byte == '!' || byte == '#' || byte == '%' || byte == '&' || byte == '@';
}

bool FitsCurrency(double value) {
  // value x 10^4 in -2^63 .. 2^63 - 1. Near the ends a double is a multiple of 1/8,
  // so the one rounding of the extended product cannot carry it across 2^63.
  return WithActiveArithmetic([value]<typename Real>() {
    const Real scaled = Real::FromDouble(value) * PowersOfTen::Get<Real>(0, 4, true);
    const Real limit = Real::FromBits({0x8000000000000000, 0x403E});  // 2^63
    return CompareReals(scaled, limit) == Order::Less &&
           CompareReals(scaled, -limit) != Order::Less;
  });
}

}  // namespace quelb::text_number
