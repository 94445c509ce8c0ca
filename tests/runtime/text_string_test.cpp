#include "text/text_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/test_run.h"
#include "text/string_space.h"

namespace quelb {
namespace {

// Each outcome written as one string: a text in quotes, a position after '@', an order
// as <, = or >, or "error N".
std::string Quoted(std::string_view bytes) {
  std::string quoted(1, '"');
  quoted.append(bytes);
  quoted.push_back('"');
  return quoted;
}
std::string Quoted(const TextString& text) {
  return Quoted(text.view());
}
std::string OrderName(Order order) {
  return order == Order::Less ? "<" : order == Order::Equal ? "=" : ">";
}
std::string Outcome(const std::function<std::string()>& operation) {
  try {
    return operation();
  } catch (const RunTimeError& error) {
    return std::string("error ").append(std::to_string(error.word()));
  }
}

// Counts the string storage of a run of the test's own, in force for the test, from
// what was in use when the test began.
class StringSpaceTest : public ::testing::Test {
 protected:
  std::size_t InUse() const { return StringSpaceInUse() - baseline_; }
  void LimitTo(std::size_t bytes) { SetStringSpaceCapacity(baseline_ + bytes); }

 private:
  const testing::TestRun run_;
  const std::size_t baseline_ = StringSpaceInUse();
};

enum class Op { Join, Compare, Left, Middle, Find };

TEST(TextOperationsTest, ResultsAndRefusals) {
  const std::size_t inUseBefore = StringSpaceInUse();
  const std::string longest(32767, 'x');
  const struct {
    Op op;
    std::string s;  // first text argument
    std::string p;  // second text argument (Join, Compare, Find)
    int m;          // n (Left), start (Middle, Find)
    int n;          // count (Middle)
    std::string expected;
  } rows[] = {
      {Op::Join, "lc", " 3", 0, 0, "\"lc 3\""},
      {Op::Join, "", "", 0, 0, "\"\""},
      {Op::Join, longest, "", 0, 0, Quoted(longest)},
      {Op::Join, "", longest, 0, 0, Quoted(longest)},
      {Op::Join, longest, "y", 0, 0, "error 5"},  // one byte past the limit
      {Op::Join, std::string("a\0b", 3), std::string("\0", 1), 0, 0,
       Quoted(std::string_view("a\0b\0", 4))},  // byte 0 is an ordinary byte
      {Op::Compare, "", " ", 0, 0, "<"},
      {Op::Compare, " ", " ", 0, 0, "="},
      {Op::Compare, "AB", "ABC", 0, 0, "<"},
      {Op::Compare, "b", "a\xC8", 0, 0, ">"},      // 98 > 97 decides before the lengths
      {Op::Compare, "a\xC8", "a\x01", 0, 0, ">"},  // unsigned: 200 > 1
      {Op::Compare, "a", "A", 0, 0, ">"},          // no case folding
      {Op::Left, "", "", 1, 0, "\"\""},
      {Op::Left, " 1 2", "", 1, 0, "\" \""},
      {Op::Left, "abc", "", 10, 0, "\"abc\""},
      {Op::Left, "abc", "", 0, 0, "\"\""},
      {Op::Left, "abc", "", -1, 0, "error 5"},
      {Op::Middle, " 1.5 2", "", 1, 4, "\" 1.5\""},
      {Op::Middle, " 1.5 2", "", 5, 32767, "\" 2\""},
      {Op::Middle, "abc", "", 3, 5, "\"c\""},
      {Op::Middle, "abc", "", 4, 1, "\"\""},
      {Op::Middle, "abc", "", 9, 1, "\"\""},
      {Op::Middle, "abc", "", 2, 0, "\"\""},
      {Op::Middle, "abc", "", 0, 1, "error 5"},
      {Op::Middle, "abc", "", 1, -1, "error 5"},
      {Op::Middle, "", "", 1, -1, "error 5"},  // count tested before the text
      {Op::Middle, "", "", -5, 0, "error 5"},
      {Op::Middle, longest, "", 32767, 32767, "\"x\""},  // last byte of the longest text
      {Op::Find, " 1 2 3 4", " ", 2, 0, "@3"},
      {Op::Find, " 1 2 3 4", " ", 4, 0, "@5"},
      {Op::Find, " 1 2 3 4", " ", 8, 0, "@0"},
      {Op::Find, " 1 2", " ", 20, 0, "@0"},
      {Op::Find, "abc", "", 1, 0, "@1"},
      {Op::Find, "abc", "", 3, 0, "@3"},
      {Op::Find, "abc", "", 4, 0, "@0"},
      {Op::Find, "", "", 1, 0, "@0"},
      {Op::Find, "aab", "ab", 1, 0, "@2"},
      {Op::Find, "aab", "ab", 3, 0, "@0"},
      {Op::Find, "ab", "abc", 1, 0, "@0"},
      {Op::Find, "abab", "ab", 2, 0, "@3"},    // first byte found, rest must match too
      {Op::Find, "abxab", "abx", 2, 0, "@0"},  // candidate would run past the end
      {Op::Find, "abc", "a", 0, 0, "error 5"},
      {Op::Find, "", "a", 0, 0, "error 5"},                   // start tested before the empty text
      {Op::Find, longest + "yz", "yz", 32767, 0, "error 5"},  // text itself too long
  };
  for (const auto& row : rows) {
    const std::string got = Outcome([&]() -> std::string {
      const TextString s(row.s);
      const TextString p(row.p);
      const auto m = static_cast<std::int16_t>(row.m);
      const auto n = static_cast<std::int16_t>(row.n);
      switch (row.op) {
        case Op::Join:
          return Quoted(JoinText(s, p));
        case Op::Compare:
          return OrderName(CompareText(s, p));
        case Op::Left:
          return Quoted(LeftPart(s, m));
        case Op::Middle:
          return Quoted(MiddlePart(s, m, n));
        case Op::Find:
          if (p.length() == 1) {
            // FindByte is FindText for a text of one byte, its 5 included.
            const auto found = [&](auto find) {
              return Outcome([&] { return std::to_string(find()); });
            };
            EXPECT_EQ(found([&] { return FindByte(m, s, row.p[0]); }),
                      found([&] { return FindText(m, s, p); }))
                << "\"" << row.s.substr(0, 20) << "\" from " << row.m;
          }
          return std::string("@").append(std::to_string(FindText(m, s, p)));
      }
      return "?";
    });
    EXPECT_EQ(got, row.expected) << "op " << static_cast<int>(row.op) << " on \""
                                 << row.s.substr(0, 20) << "\", \"" << row.p.substr(0, 20) << "\", "
                                 << row.m << ", " << row.n;
  }
  EXPECT_EQ(StringSpaceInUse(), inUseBefore);  // every temporary was released
}

TEST_F(StringSpaceTest, AssignMovesTemporariesAndCopiesVariables) {
  TextString line;
  AssignText(JoinText(TextString("lc"), TextString(" 3")), line);
  EXPECT_EQ(line.view(), "lc 3");
  EXPECT_EQ(InUse(), 4u);  // the joined bytes only; the parts are gone

  TextString copy;
  AssignText(line, copy);  // a variable is copied and stays as it was
  EXPECT_EQ(copy.view(), "lc 3");
  EXPECT_EQ(line.view(), "lc 3");
  EXPECT_EQ(InUse(), 8u);

  AssignText(std::move(line), copy);  // handing on a temporary moves its bytes
  EXPECT_EQ(copy.view(), "lc 3");
  EXPECT_EQ(line.view(), "");
  EXPECT_EQ(InUse(), 4u);  // the bytes copy held were released

  // A long text's bytes stay where they are (a short one's live inside the object).
  TextString longLine(std::string(100, 'x'));
  const char* const bytes = longLine.view().data();
  AssignText(std::move(longLine), copy);
  EXPECT_EQ(copy.view().data(), bytes);
  EXPECT_EQ(InUse(), 100u);

  AssignText(copy, copy);
  EXPECT_EQ(copy.view(), std::string(100, 'x'));
  AssignText(TextString(), copy);
  EXPECT_EQ(InUse(), 0u);
}

TEST_F(StringSpaceTest, RunningOutRaises14AndLeavesNothingBehind) {
  LimitTo(10);
  TextString line("123456");
  TextString field(" 7");
  EXPECT_EQ(Outcome([&] { return Quoted(JoinText(line, field)); }), "error 14");
  EXPECT_EQ(Outcome([&] {
              AssignText(line, field);
              return Quoted(field);
            }),
            "error 14");
  EXPECT_EQ(field.view(), " 7");  // the refused assignment kept what it held
  EXPECT_EQ(InUse(), 8u);
  // An empty result needs no storage and never fails, even with the storage full.
  EXPECT_EQ(Outcome([&] { return Quoted(MiddlePart(line, 7, 5)); }), "\"\"");
  EXPECT_EQ(Outcome([&] { return Quoted(LeftPart(line, 2)); }), "\"12\"");  // fits exactly
}

TEST_F(StringSpaceTest, TemporariesAreReleasedStatementByStatement) {
  const TextString line(" 1 2 3 4");
  const TextString blank(" ");
  // Room for one byte more: each LeftPart result must be gone before the next.
  LimitTo(9 + 1);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(CompareText(LeftPart(line, 1), blank), Order::Equal);
  }
  EXPECT_EQ(InUse(), 9u);
}

TEST_F(StringSpaceTest, HoldsTheLongestLineWithItsFieldsWhileTheNextIsRead) {
  TextString line(std::string(32767, '1'));
  TextString fields[4];
  for (int round = 0; round < 2; ++round) {
    // The next line is gathered 255 bytes at a time while the old one is alive.
    TextString next;
    for (int left = 32767; left > 0; left -= 255) {
      next = JoinText(next, TextString(std::string(std::min(left, 255), '2')));
    }
    AssignText(std::move(next), line);
    AssignText(MiddlePart(line, 1, 10000), fields[0]);
    AssignText(MiddlePart(line, 10001, 10000), fields[1]);
    AssignText(MiddlePart(line, 20001, 10000), fields[2]);
    AssignText(MiddlePart(line, 30001, 32767), fields[3]);
    EXPECT_EQ(CompareText(LeftPart(line, 1), TextString("2")), Order::Equal);
  }
  EXPECT_EQ(fields[3].length(), 2767);
  EXPECT_EQ(InUse(), 2u * 32767u);
}

}  // namespace
}  // namespace quelb
