// The side test's filter in double against the extended computation it stands for, in
// each backend: wherever the filter decides an order, it must be the order of the
// extended value as each backend rounds it (which is not always the exact value's),
// and wherever an operand faults it must decide nothing. Then the intersection test's
// use of it: StrictlyOnOneSide with the filter against the extended computation alone.
#include "numeric/side_filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "geometry/test_intersect.h"
#include "numeric/extended.h"
#include "support/backends.h"
#include "support/error_of.h"

namespace quelb {
namespace {

using testing::ErrorOf;

// Eight singles, the operands of (a1 - a2)(b1 - b2) + (c1 - c2)(d1 - d2).
struct Operands {
  float f[8];
};

std::string Show(const Operands& o) {
  char text[200];
  std::snprintf(text, sizeof text, "(%a - %a)(%a - %a) + (%a - %a)(%a - %a)", double(o.f[0]),
                double(o.f[1]), double(o.f[2]), double(o.f[3]), double(o.f[4]), double(o.f[5]),
                double(o.f[6]), double(o.f[7]));
  return text;
}

// The extended order as the backend computes it, or its fault.
template <typename Real>
struct Extended {
  ErrorWord error = 0;
  Order order = Order::Equal;
};

template <typename Real>
Extended<Real> InExtended(const Operands& o) {
  Extended<Real> result;
  result.error = ErrorOf([&] {
    result.order = SignOfSumOfScaledDifferences(Real::DifferenceOfSingles(o.f[0], o.f[1]), o.f[2],
                                                o.f[3], Real::DifferenceOfSingles(o.f[4], o.f[5]),
                                                o.f[6], o.f[7]);
  });
  return result;
}

// The order of the double sum alone, without the bound.
Order OrderOfDoubleSum(const Operands& o) {
  const double p = (double(o.f[0]) - double(o.f[1])) * (double(o.f[2]) - double(o.f[3]));
  const double q = (double(o.f[4]) - double(o.f[5])) * (double(o.f[6]) - double(o.f[7]));
  return p + q < 0 ? Order::Less : p + q > 0 ? Order::Greater : Order::Equal;
}

FilteredOrder InDouble(const Operands& o) {
  return SignOfSumOfProductsInDouble(o.f[0], o.f[1], o.f[2], o.f[3], o.f[4], o.f[5], o.f[6],
                                     o.f[7]);
}

// Operands of the kinds the pass meets and of the kinds that test the bound: side values
// of points near a line (a few units in the last place off it, or on it), of lines whose
// differences are inexact in double and in extended (exponents far apart), of integer
// points, and of any singles at all.
class OperandMaker {
 public:
  explicit OperandMaker(std::uint64_t seed) : random_(seed) {}

  // The side value of (px, py) against the line through (x1, y1) and (x2, y2).
  static Operands Side(float x1, float y1, float x2, float y2, float px, float py) {
    return {{x1, x2, py, y1, y1, y2, x1, px}};
  }

  Operands NearCollinear() {
    const Segment line = Line();
    const Point p = Near(line);
    return Side(line.x1, line.y1, line.x2, line.y2, p.x, p.y);
  }

  Segment Line() { return {Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }

  // A point of the line through s (beyond its ends too), rounded, and moved a few units
  // in the last place.
  struct Point {
    float x, y;
  };
  Point Near(const Segment& s) {
    const float t = std::uniform_real_distribution<float>(-2, 3)(random_);
    return {Nudge(s.x1 + t * (s.x2 - s.x1), int(random_() % 7) - 3),
            Nudge(s.y1 + t * (s.y2 - s.y1), int(random_() % 7) - 3)};
  }

  // Points on an integer line through two integer points: the exact value is zero and
  // every operation exact, or the points are off it by one.
  Operands OnIntegerLine() {
    const auto integer = [&] { return float(int(random_() % 2001) - 1000); };
    const float x1 = integer(), y1 = integer(), dx = integer(), dy = integer();
    const float k = float(int(random_() % 9) - 4);
    const float off = float(int(random_() % 3) - 1);
    return Side(x1, y1, x1 + dx, y1 + dy, x1 + k * dx + off, y1 + k * dy);
  }

  // (2^e + m1)(2^e + m2) - 2^e (2^e + m1 + m2 + 1), which is m1 m2 - 2^e, with m2 near
  // 2^e / m1: the products, near 2^2e, cancel down to less than m1. For e above 26 the
  // products are rounded in double by up to 2^(2e - 53), which is often more than what
  // is left, so that the double sum alone often has the wrong sign; for e above 32
  // they are rounded in extended too, by less.
  Operands Cancelling() {
    const int e = 27 + int(random_() % 14);
    const float power = std::ldexp(1.0f, e);
    const float m1 = float(1024 + random_() % 31744);
    const float m2 = std::floor(power / m1) + float(int(random_() % 3) - 1);
    return {{power, -m1, power, -m2, power, 0, -(m1 + m2 + 1), power}};
  }

  Operands Any() {
    Operands o;
    for (float& v : o.f) v = Coordinate();
    return o;
  }

 private:
  // Mostly moderate values, now and then tiny or huge ones (differences inexact in both
  // precisions), zeros of either sign.
  float Coordinate() {
    switch (random_() % 10) {
      case 0:
        return random_() % 2 ? 0.0f : -0.0f;
      case 1:
        return std::ldexp(Unit(), int(random_() % 250) - 125);
      case 2:
        return float(int(random_() % 201) - 100);
      default:
        return Unit() * 1000;
    }
  }
  float Unit() { return std::uniform_real_distribution<float>(-1, 1)(random_); }
  static float Nudge(float v, int steps) {
    for (; steps > 0; --steps) v = std::nextafter(v, std::numeric_limits<float>::infinity());
    for (; steps < 0; ++steps) v = std::nextafter(v, -std::numeric_limits<float>::infinity());
    return v;
  }

  std::mt19937_64 random_;
};

template <typename Real>
class SideFilterTest : public ::testing::Test {};
TYPED_TEST_SUITE(SideFilterTest, testing::Backends, testing::BackendName);

// A decided order is the extended order. The filter decides nearly every operand of
// general position and of points near a line (singles of one size leave the exact
// value either zero or far above the bound) and leaves the exact zeros of points on a
// line; the cancelling products must often give the double sum alone the wrong order
// (else they would not test the bound), and those the filter must leave.
TYPED_TEST(SideFilterTest, DecidesOnlyTheExtendedOrder) {
  using Real = TypeParam;
  OperandMaker maker(0x51DEu);
  long decided[4] = {}, total[4] = {}, wrongInDouble = 0;
  for (long i = 0; i < 400'000; ++i) {
    const int kind = int(i % 4);
    const Operands o = kind == 0   ? maker.NearCollinear()
                       : kind == 1 ? maker.OnIntegerLine()
                       : kind == 2 ? maker.Cancelling()
                                   : maker.Any();
    const FilteredOrder filtered = InDouble(o);
    const Extended<Real> extended = InExtended<Real>(o);
    ASSERT_EQ(extended.error, 0) << Show(o);
    ++total[kind];
    if (OrderOfDoubleSum(o) != extended.order) ++wrongInDouble;
    if (!filtered.decided) continue;
    ++decided[kind];
    ASSERT_EQ(int(filtered.order), int(extended.order)) << Show(o);
  }
  EXPECT_GT(decided[0], total[0] * 99 / 100) << "points near a line undecided";
  EXPECT_GT(decided[1], total[1] / 2) << "points off integer lines undecided";
  EXPECT_LT(decided[1], total[1]) << "points on integer lines decided";
  EXPECT_GT(wrongInDouble, total[2] / 10) << "the double sum alone seldom wrong";
  EXPECT_LT(decided[2], total[2] / 2) << "cancelling products often decided";
  EXPECT_GT(decided[3], total[3] * 99 / 100) << "operands of general position undecided";
}

// Where the extended products cancel although the exact value does not, the extended
// order is Equal and not the exact value's: (2^40 + 1)^2 - 2^40 (2^40 + 2) is 1, but
// its first product rounds to 2^80 + 2^41 in 64 bits, which the second cancels. Double
// rounds the same way here; the filter must leave the order to the extended value (and
// agree where it decides the same case moved by a unit).
TYPED_TEST(SideFilterTest, LeavesRoundedCancellationToTheExtendedValue) {
  using Real = TypeParam;
  const float big = 0x1p40f;
  const Operands cancelled{{big, -1, big, -1, big, 0, -2, big}};
  ASSERT_EQ(int(InExtended<Real>(cancelled).order), int(Order::Equal));
  EXPECT_FALSE(InDouble(cancelled).decided);
  const Operands rows[] = {
      {{big, -1, big, -1, big, 0, -4, big}},
      {{big, -1, big, -1, big, 0, 0, big}},
      {{big, -1, big, -1, -big, 0, -2, big}},
  };
  for (const Operands& o : rows) {
    const FilteredOrder filtered = InDouble(o);
    if (filtered.decided) {
      EXPECT_EQ(int(filtered.order), int(InExtended<Real>(o).order)) << Show(o);
    }
  }
}

// An infinity or NaN among the singles decides nothing, so that the extended computation
// raises its fault as before.
TYPED_TEST(SideFilterTest, DecidesNothingForAnInfinityOrNaN) {
  using Real = TypeParam;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int k = 0; k < 8; ++k) {
    for (const float bad : {inf, -inf, nan}) {
      Operands o{{3, 1, 2, 5, 7, 2, 1, 4}};
      o.f[k] = bad;
      EXPECT_FALSE(InDouble(o).decided) << Show(o);
      EXPECT_EQ(InExtended<Real>(o).error, ErrorWord(6)) << Show(o);
    }
  }
}

// The intersection test's step, with the filter, against the extended computation of
// both side values alone: the same answer on segments whose endpoints lie near the
// other's line, and the same fault for an infinite endpoint.
TYPED_TEST(SideFilterTest, StrictlyOnOneSideMatchesTheExtendedComputation) {
  using Real = TypeParam;
  using intersect_test::StrictlyOnOneSide;
  using intersect_test::StrictlyOnOneSideInExtended;
  OperandMaker maker(0xE5Du);
  const FilteredOrder none{false, Order::Equal};
  for (int i = 0; i < 40'000; ++i) {
    const Segment line = maker.Line();
    const OperandMaker::Point p = maker.Near(line), q = maker.Near(line);
    const Segment other{p.x, p.y, i % 3 ? q.x : p.x, i % 3 ? q.y : p.y};
    bool filtered = false, extended = false;
    const ErrorWord filteredError =
        ErrorOf([&] { filtered = StrictlyOnOneSide<Real>(line, other); });
    const ErrorWord extendedError =
        ErrorOf([&] { extended = StrictlyOnOneSideInExtended<Real>(line, other, none, none); });
    ASSERT_EQ(filteredError, extendedError) << "line " << line.x1 << " " << line.y1;
    ASSERT_EQ(filtered, extended) << "line (" << line.x1 << ", " << line.y1 << ")-(" << line.x2
                                  << ", " << line.y2 << "), other (" << other.x1 << ", "
                                  << other.y1 << ")-(" << other.x2 << ", " << other.y2 << ")";
  }
  const float inf = std::numeric_limits<float>::infinity();
  const Segment line{0, 0, 4, 4};
  EXPECT_EQ(ErrorOf([&] { StrictlyOnOneSide<Real>(line, {1, 3, inf, 1}); }), ErrorWord(6));
  EXPECT_EQ(ErrorOf([&] { StrictlyOnOneSide<Real>({inf, 0, 4, 4}, {1, 3, 3, 1}); }),
            ErrorWord(6));
}

}  // namespace
}  // namespace quelb
