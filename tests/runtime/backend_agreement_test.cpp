// The software backend against the host's numeric unit, bit for bit, on generated
// operations: every result's ten bytes, every stored single and double, every rounded
// integer, every comparison and every fault must be the same.
//
// The regular run checks a few hundred thousand operations; the environment variable
// QUELB_AGREEMENT_OPERATIONS sets another count (the exhaustive build runs twelve
// million).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "numeric/extended.h"

namespace quelb {
namespace {

constexpr long kDefaultOperations = 400'000;

long OperationCount() {
  const char* text = std::getenv("QUELB_AGREEMENT_OPERATIONS");
  return text != nullptr ? std::atol(text) : kDefaultOperations;
}

enum class Op { Add, Subtract, Multiply, Divide, ToSingle, ToDouble, Round, Compare, Count };
constexpr const char* kOpNames[] = {"+",        "-",        "*",        "/",
                                    "ToSingle", "ToDouble", "RoundInt", "Compare"};

// What one operation gave: a result's bits, or the error it raised.
struct Outcome {
  std::uint64_t value = 0;
  std::uint16_t high = 0;
  ErrorWord error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Real>
Outcome FromExtended(Real x) {
  const ExtendedBits bits = x.Bits();
  return {bits.significand, bits.signExponent, 0};
}

template <typename Real>
Outcome PerformIn(Op op, Real a, Real b) {
  try {
    switch (op) {
      case Op::Add:
        return FromExtended(a + b);
      case Op::Subtract:
        return FromExtended(a - b);
      case Op::Multiply:
        return FromExtended(a * b);
      case Op::Divide:
        return FromExtended(a / b);
      case Op::ToSingle:
        return {std::bit_cast<std::uint32_t>(a.ToSingle())};
      case Op::ToDouble:
        return {std::bit_cast<std::uint64_t>(a.ToDouble())};
      case Op::Round:
        return {static_cast<std::uint16_t>(RoundToInteger(a))};
      case Op::Compare:
        return {static_cast<std::uint64_t>(CompareReals(a, b))};
      case Op::Count:
        break;
    }
  } catch (const RunTimeError& error) {
    return {0, 0, error.word()};
  }
  return {};
}

// The operation on the two bit patterns in the backend selected now.
Outcome Perform(Op op, ExtendedBits a, ExtendedBits b) {
  return WithActiveArithmetic(
      [&]<typename Real>() { return PerformIn(op, Real::FromBits(a), Real::FromBits(b)); });
}

// The loads of one value of each kind in the backend selected now.
struct Loads {
  ExtendedBits d, f, n, u;
};
Loads LoadAll(double d, float f, std::int64_t n, std::uint64_t u) {
  return WithActiveArithmetic([&]<typename Real>() {
    return Loads{Real::FromDouble(d).Bits(), Real::FromSingle(f).Bits(), Real::FromInt64(n).Bits(),
                 Real::FromUint64(u).Bits()};
  });
}

std::string Show(ExtendedBits x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}
std::string Show(const Outcome& o) {
  if (o.error != 0) return "error " + std::to_string(o.error);
  return Show(ExtendedBits{o.value, o.high});
}

// Operands of every kind the program meets, and the ones that stress rounding: loads
// of single and double values of every magnitude (subnormals included), extended
// values across the whole exponent range and at its ends, extended subnormals, short
// significands (whose sums, products and stores are often exact ties), half-integers,
// and zeros of both signs. The second operand is often placed relative to the first so
// that sums tie or cancel (up to every bit) and products and quotients land near
// overflow or underflow.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  ExtendedBits Any() {
    switch (Below(9)) {
      case 0:
        return soft::FromDouble(FiniteDouble());
      case 1:
        return soft::FromSingle(FiniteSingle());
      case 2:
        return Make(Below(2), 1 + Below(32766), Significand());
      case 3:
        return Make(Below(2), Below(2) ? 1 + Below(80) : 32766 - Below(80), Significand());
      case 4:
        return Make(Below(2), 0, Significand() >> (1 + Below(63)));  // subnormal
      case 5:
        return Make(Below(2), 16383 - 70 + Below(140), ShortSignificand());
      case 6:
        return soft::FromInt64(static_cast<std::int64_t>(Below(140000)) - 70000);
      case 7:
        return soft::Multiply(soft::FromInt64(static_cast<std::int64_t>(Below(140000)) - 70000),
                              soft::FromDouble(0.5));
      default:
        return Make(Below(2), 0, 0);
    }
  }

  // An operand for a store or a rounding to integer: about half of the time one near
  // the target's limits (the largest finite value, the normal and subnormal ranges,
  // the 16-bit integer range), where rounding decides between a value and a fault.
  ExtendedBits ForStore(Op op) {
    if (Below(2) == 0) return Any();
    int power;
    switch (op) {
      case Op::ToSingle:
        power = Below(2) ? 127 + int(Below(2)) : -126 - int(Below(26));
        break;
      case Op::ToDouble:
        power = Below(2) ? 1023 + int(Below(2)) : -1022 - int(Below(55));
        break;
      default:
        power = int(Below(17)) - 1;
        break;
    }
    const std::uint64_t significand = Below(2) ? ShortSignificand() : Significand();
    return Make(Below(2), 16383 + power, Below(4) ? significand : ~0ull << Below(64));
  }

  // A second operand for op, related to a about half of the time.
  ExtendedBits Partner(Op op, ExtendedBits a) {
    if (Below(2) == 0) return Any();
    const int ea = a.signExponent & 0x7FFF;
    if ((op == Op::Add || op == Op::Subtract) && Below(4) == 0) {
      // a itself with its low bits drawn again and either sign: a sum or difference
      // that cancels up to all 64 bits, renormalised by a long shift (or into the
      // subnormal range near the bottom of the exponents).
      const int keep = static_cast<int>(Below(64));
      const std::uint64_t low = keep == 0 ? random_() : random_() >> keep;
      const std::uint64_t high = keep == 0 ? 0 : a.significand & ~(~0ull >> keep);
      return Make(Below(2), ea, high | low);
    }
    int eb;
    switch (op) {
      case Op::Add:
      case Op::Subtract:
      case Op::Compare:
        // Clamped, so that neighbours of the largest values overflow and those of the
        // smallest are subnormal.
        eb = std::clamp(ea - static_cast<int>(Below(140)) + 70, 0, 32766);
        break;
      case Op::Multiply:
        eb = Target() - ea + 16383;
        break;
      default:
        eb = ea - Target() + 16383;
        break;
    }
    if (eb < 0 || eb > 32766) return Any();
    const std::uint64_t significand = Below(2) ? ShortSignificand() : Significand();
    return Make(Below(2), eb, eb == 0 ? significand >> 1 : significand);
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  ExtendedBits Make(bool negative, int field, std::uint64_t significand) {
    if (field != 0) significand |= 0x8000000000000000u;
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field)};
  }
  std::uint64_t Significand() { return random_() | 0x8000000000000000u; }
  // 1 to 40 significant bits, the top one set.
  std::uint64_t ShortSignificand() {
    const int bits = 1 + static_cast<int>(Below(40));
    return (random_() | 0x8000000000000000u) & ~(~0ull >> bits);
  }
  // A result exponent field near overflow, near and below the subnormal range, or anywhere.
  int Target() {
    switch (Below(3)) {
      case 0:
        return 32766 - static_cast<int>(Below(4)) + static_cast<int>(Below(4));
      case 1:
        return 2 - static_cast<int>(Below(70));
      default:
        return 1 + static_cast<int>(Below(32766));
    }
  }
  double FiniteDouble() {
    for (;;) {
      const std::uint64_t bits = random_();
      if (((bits >> 52) & 0x7FF) != 0x7FF) return std::bit_cast<double>(bits);
    }
  }
  float FiniteSingle() {
    for (;;) {
      const auto bits = static_cast<std::uint32_t>(random_());
      if (((bits >> 23) & 0xFF) != 0xFF) return std::bit_cast<float>(bits);
    }
  }

  std::mt19937_64 random_;
};

Op PickOp(std::uint64_t r) {
  // Mostly arithmetic, which is where the rounding work is.
  static constexpr Op kMix[] = {Op::Add,      Op::Add,      Op::Subtract, Op::Subtract,
                                Op::Multiply, Op::Multiply, Op::Divide,   Op::Divide,
                                Op::ToSingle, Op::ToDouble, Op::Round,    Op::Compare};
  return kMix[r % std::size(kMix)];
}

TEST(BackendAgreementTest, SoftwareMatchesHardwareBitForBit) {
  if (!HardwareArithmeticAvailable()) GTEST_SKIP() << "no hardware extended format here";
  const Arithmetic before = ActiveArithmetic();
  const long operations = OperationCount();
  OperandSource source(0x5EED'0F'87ull);
  std::mt19937_64 opRandom(87);
  long mismatches = 0;
  long faults[static_cast<int>(Op::Count)] = {};
  for (long i = 0; i < operations; ++i) {
    const Op op = PickOp(opRandom());
    const bool store = op == Op::ToSingle || op == Op::ToDouble || op == Op::Round;
    const ExtendedBits a = store ? source.ForStore(op) : source.Any();
    const ExtendedBits b = source.Partner(op, a);
    SelectArithmetic(Arithmetic::Hardware);
    const Outcome hardware = Perform(op, a, b);
    SelectArithmetic(Arithmetic::Software);
    const Outcome software = Perform(op, a, b);
    if (hardware.error != 0) ++faults[static_cast<int>(op)];
    if (hardware != software && ++mismatches <= 20) {
      ADD_FAILURE() << "operation " << i << ": " << Show(a) << " " << kOpNames[int(op)] << " "
                    << Show(b) << ": hardware " << Show(hardware) << ", software "
                    << Show(software);
    }
  }
  SelectArithmetic(before);
  EXPECT_EQ(mismatches, 0) << "of " << operations << " operations";
  // The generator must keep reaching the fault outcomes, or it tests less than it says.
  if (operations >= 100'000) {
    for (const Op op : {Op::Add, Op::Multiply, Op::Divide, Op::ToSingle, Op::ToDouble, Op::Round})
      EXPECT_GT(faults[static_cast<int>(op)], 0) << kOpNames[static_cast<int>(op)];
  }
  RecordProperty("operations", std::to_string(operations));
}

// Loads go through the same selection; they must agree too, on every kind of value.
TEST(BackendAgreementTest, LoadsAgree) {
  if (!HardwareArithmeticAvailable()) GTEST_SKIP() << "no hardware extended format here";
  const Arithmetic before = ActiveArithmetic();
  std::mt19937_64 random(1987);
  for (int i = 0; i < 200'000; ++i) {
    const std::uint64_t bits = random();
    const double d = std::bit_cast<double>(bits >> (random() % 2 ? 0 : random() % 64));
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> (random() % 33)));
    const auto n = static_cast<std::int64_t>(bits >> (random() % 64));
    SelectArithmetic(Arithmetic::Hardware);
    const Loads hardware = LoadAll(d, f, -n, bits);
    SelectArithmetic(Arithmetic::Software);
    const Loads software = LoadAll(d, f, -n, bits);
    if (std::isfinite(d)) {
      ASSERT_EQ(Show(software.d), Show(hardware.d)) << d;
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(Show(software.f), Show(hardware.f)) << f;
    }
    ASSERT_EQ(Show(software.n), Show(hardware.n)) << n;
    ASSERT_EQ(Show(software.u), Show(hardware.u)) << bits;
  }
  SelectArithmetic(before);
}

// The order and the difference of two stored singles, which each backend may find
// without widening them, must be CompareReals' order and the difference of their
// widened values: on every host against the software widening, and against the
// numeric unit where there is one. Operand pairs are equal, of opposite signs, zeros of
// both signs, neighbours, within a few dozen binary places of each other (exact
// differences), subnormals, or far apart (rounded differences).
TEST(BackendAgreementTest, OperationsOnTwoSinglesAgree) {
  const Arithmetic before = ActiveArithmetic();
  std::mt19937_64 random(0x5151);
  const auto finite = [&] {
    for (;;) {
      const auto bits = static_cast<std::uint32_t>(random() >> (random() % 2 ? 0 : random() % 33));
      if (((bits >> 23) & 0xFF) != 0xFF) return bits;
    }
  };
  struct Results {
    Order order, widenedOrder;
    ExtendedBits difference, widenedDifference;
  };
  const auto perform = [](float a, float b) {
    return WithActiveArithmetic([&]<typename Real>() {
      return Results{Real::CompareSingles(a, b),
                     CompareReals(Real::FromSingle(a), Real::FromSingle(b)),
                     Real::DifferenceOfSingles(a, b).Bits(),
                     (Real::FromSingle(a) - Real::FromSingle(b)).Bits()};
    });
  };
  const long operations = OperationCount() / 4;
  for (long i = 0; i < operations; ++i) {
    const std::uint32_t a = random() % 8 == 0 ? (random() % 2 ? 0 : 0x80000000u) : finite();
    std::uint32_t b;
    switch (random() % 7) {
      case 0: b = a; break;
      case 1: b = a ^ 0x80000000u; break;                // the other sign (+0 and -0 too)
      case 2: b = random() % 2 ? 0 : 0x80000000u; break;  // a zero
      case 3: b = random() % 2 ? a + 1 : a - 1; break;   // a neighbour
      case 4: {  // up to 40 binary places apart, either sign
        const int field = std::clamp(int((a >> 23) & 0xFF) + int(random() % 81) - 40, 0, 254);
        b = (finite() & 0x807FFFFFu) | std::uint32_t(field) << 23;
        break;
      }
      default: b = finite(); break;
    }
    if (((b >> 23) & 0xFF) == 0xFF) b = a;
    const float fa = std::bit_cast<float>(a), fb = std::bit_cast<float>(b);
    SelectArithmetic(Arithmetic::Software);
    const Results software = perform(fa, fb);
    ASSERT_EQ(software.order, software.widenedOrder) << std::hex << a << " " << b;
    ASSERT_EQ(Show(software.difference), Show(software.widenedDifference))
        << std::hex << a << " - " << b;
    if (HardwareArithmeticAvailable()) {
      SelectArithmetic(Arithmetic::Hardware);
      const Results hardware = perform(fa, fb);
      ASSERT_EQ(hardware.order, hardware.widenedOrder) << std::hex << a << " " << b;
      ASSERT_EQ(software.order, hardware.order) << std::hex << a << " " << b;
      ASSERT_EQ(Show(hardware.difference), Show(hardware.widenedDifference))
          << std::hex << a << " - " << b;
      ASSERT_EQ(Show(software.difference), Show(hardware.difference))
          << std::hex << a << " - " << b;
    }
  }
  SelectArithmetic(before);
}

// The order of a (b1 - b2) + c (d1 - d2) against zero, which the software backend finds
// from the signs and the rounded products, must be that of the sum formed operation by
// operation, faults included: on every host against the software's own operations,
// and against the numeric unit where there is one. The factors a and c are often
// differences of singles themselves (as the side tests take them), otherwise any
// operand, subnormals and those near the ends of the range included; the singles are
// close, equal, zeros, far apart or now and then an infinity or NaN pattern; and the
// second product often cancels the first exactly or nearly.
TEST(BackendAgreementTest, SignsOfSumsOfScaledDifferencesAgree) {
  const Arithmetic before = ActiveArithmetic();
  OperandSource source(0x51'6E'5ull);
  std::mt19937_64 random(0x5160);
  const auto single = [&](std::uint32_t near) {
    switch (random() % 8) {
      case 0: return random() % 2 ? 0u : 0x80000000u;
      case 1: return near;
      case 2: return near + 1 - std::uint32_t(random() % 3);
      case 3: return random() % 64 == 0 ? 0x7F800000u | std::uint32_t(random() % 2) << 22
                                        : std::uint32_t(random());
      default: {  // within a few dozen binary places of near, either sign
        const int field = std::clamp(int((near >> 23) & 0xFF) + int(random() % 61) - 30, 0, 254);
        return (std::uint32_t(random()) & 0x807FFFFFu) | std::uint32_t(field) << 23;
      }
    }
  };
  const auto factor = [&](float x, float y) {
    const bool finite = std::isfinite(x) && std::isfinite(y);
    return random() % 2 != 0 || !finite ? source.Any() : soft::DifferenceOfSingles(x, y);
  };
  struct Results {
    Order order = Order::Equal, formedOrder = Order::Equal;
    ErrorWord error = 0, formedError = 0;
  };
  const auto perform = [](ExtendedBits a, const float* f, ExtendedBits c) {
    return WithActiveArithmetic([&]<typename Real>() {
      Results r;
      const Real x = Real::FromBits(a), y = Real::FromBits(c);
      try {
        r.order = SignOfSumOfScaledDifferences(x, f[0], f[1], y, f[2], f[3]);
      } catch (const RunTimeError& error) {
        r.error = error.word();
      }
      try {
        const Real first = x * Real::DifferenceOfSingles(f[0], f[1]);
        const Real second = y * Real::DifferenceOfSingles(f[2], f[3]);
        r.formedOrder = CompareReals(first + second, Real::FromDouble(0.0));
      } catch (const RunTimeError& error) {
        r.formedError = error.word();
      }
      return r;
    });
  };
  const auto show = [](const Results& r) {
    return r.error != 0 ? "error " + std::to_string(r.error)
                        : "order " + std::to_string(static_cast<int>(r.order));
  };
  const auto check = [&](ExtendedBits a, const float* f, ExtendedBits c) {
    SelectArithmetic(Arithmetic::Software);
    const Results software = perform(a, f, c);
    const auto where = [&] {
      char text[160];
      std::snprintf(text, sizeof text, "%s * (%a - %a) + %s * (%a - %a)", Show(a).c_str(),
                    double(f[0]), double(f[1]), Show(c).c_str(), double(f[2]), double(f[3]));
      return std::string(text);
    };
    ASSERT_EQ(software.error, software.formedError) << where();
    if (software.error == 0) {
      ASSERT_EQ(software.order, software.formedOrder) << where();
    }
    if (HardwareArithmeticAvailable()) {
      SelectArithmetic(Arithmetic::Hardware);
      const Results hardware = perform(a, f, c);
      ASSERT_EQ(hardware.error, hardware.formedError) << where();
      if (hardware.error == 0) {
        ASSERT_EQ(hardware.order, hardware.formedOrder) << where();
      }
      ASSERT_EQ(show(software), show(hardware)) << where();
    }
  };
  // 0x9249249249249249 x 7 is 2^66 - 1: the product 8 - 7 x 2^-63 rounds up out of the
  // significand to 8, which -1 x (8 - 0) cancels exactly; a little less or more does not.
  const ExtendedBits sevenths{0x9249249249249249u, 16383};
  for (const float far : {0x1p3f, 0x1.000002p3f, 0x1.fffffep2f}) {
    const float f[4] = {7.0f, 0.0f, far, 0.0f};
    check(sevenths, f, soft::FromSingle(-1.0f));
    if (HasFatalFailure()) return;
  }
  const long operations = OperationCount() / 4;
  for (long i = 0; i < operations; ++i) {
    float f[4];
    f[0] = std::bit_cast<float>(single(std::uint32_t(random())));
    f[1] = std::bit_cast<float>(single(std::bit_cast<std::uint32_t>(f[0])));
    ExtendedBits a = factor(f[1], f[0]), c;
    switch (random() % 4) {
      case 0:  // the same product with the other sign: an exact cancellation
        c = random() % 2 ? soft::Negate(a) : a;
        f[2] = (c == a) ? f[1] : f[0];
        f[3] = (c == a) ? f[0] : f[1];
        break;
      case 1:  // nearly the same product
        c = ExtendedBits{a.significand ^ (random() % 4), a.signExponent};
        if (random() % 2) c = soft::Negate(c);
        f[2] = std::bit_cast<float>(single(std::bit_cast<std::uint32_t>(f[1])));
        f[3] = std::bit_cast<float>(single(std::bit_cast<std::uint32_t>(f[0])));
        break;
      default:
        f[2] = std::bit_cast<float>(single(std::uint32_t(random())));
        f[3] = std::bit_cast<float>(single(std::bit_cast<std::uint32_t>(f[2])));
        c = factor(f[2], f[3]);
        break;
    }
    check(a, f, c);
    if (HasFatalFailure()) break;
  }
  SelectArithmetic(before);
}

}  // namespace
}  // namespace quelb
