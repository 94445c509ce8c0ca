// The number forms and the order of endpoints as the README and quelb(1) give them,
// run through the built program: each row is an example printed there, so a change
// that makes the documentation wrong fails here.
#include <gtest/gtest.h>

#include <string>

#include "driver/program_steps.h"
#include "errors/termination.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// The first record of TEMP.TXT for a drawing of one coordinate line, or the report.
std::string FirstRecordOrReport(const std::string& coordinateLine) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", "hd\r\n" + coordinateLine + "\r\n");
  const auto result = RunProcess(QuelbBinary(), dir.path());
  if (result.exitStatus != 0) return result.standardOutput;
  const std::string output = ReadFileBytes(dir / "TEMP.TXT");
  const std::size_t start = output.find("\r\n", 4) + 2;  // after "hd" and "lc 1"
  return output.substr(start, output.find("\r\n", start) - start);
}

// Each number as the third field of " 0 0 TEXT 1": the record shows how it was read
// (a negative third number puts its end first).
TEST(DocumentedFormsTest, NumberFormsReadAsDocumented) {
  const std::string mismatch = ErrorReport(Error::TypeMismatch, Step::ReadConvertField3);
  const std::string tooLarge = ErrorReport(Error::Overflow, Step::ReadConvertField3);
  const std::string tooLargeToStore = ErrorReport(Error::Overflow, Step::ReadStoreField3);
  const struct {
    const char* text;
    std::string read;
  } rows[] = {
      {"12", " 0 0 12 1"},         {"+5", " 0 0 5 1"},
      {".25", " 0 0 .25 1"},       {"-.5", "-.5 1 0 0"},
      {"1.", " 0 0 1 1"},          {"1.5E+07", " 0 0 1.5E+07 1"},
      {"1.5e7", " 0 0 1.5E+07 1"}, {".5E-2", " 0 0 .005 1"},
      {"1.5D+07", " 0 0 1.5E+07 1"}, {"1d3", " 0 0 1000 1"},
      // An exponent without digits is 0.
      {"2E", " 0 0 2 1"},          {"2E+", " 0 0 2 1"},
      {"2D", " 0 0 2 1"},          {"1.5E-", " 0 0 1.5 1"},
      {"&H1F", " 0 0 31 1"},       {"&h1f", " 0 0 31 1"},
      {"&O17", " 0 0 15 1"},       {"&o17", " 0 0 15 1"},
      {"&17", " 0 0 15 1"},
      // 16 bits with a sign up to &HFFFF, 32 bits above.
      {"&H7FFF", " 0 0 32767 1"},  {"&H8000", "-32768 1 0 0"},
      {"&HFFFF", "-1 1 0 0"},      {"&O177777", "-1 1 0 0"},
      {"&H10000", " 0 0 65536 1"}, {"&HFFFFF", " 0 0 1048575 1"},
      {"&HFFFFFFFF", "-1 1 0 0"},  {"&H100000000", tooLarge},
      {"1.5!", " 0 0 1.5 1"},      {"1.5#", " 0 0 1.5 1"},
      {"7%", " 0 0 7 1"},          {"-32768%", "-32768 1 0 0"},
      {"1.5%", mismatch},          {"40000%", mismatch},
      {"1E1%", mismatch},          {"7&", " 0 0 7 1"},
      {"&HFFFF&", " 0 0 65535 1"}, {"1.5@", " 0 0 1.5 1"},
      {"E5", " 0 1 0 0"},          {"&H", " 0 1 0 0"},
      {"&8", " 0 1 0 0"},          {"x1", " 0 1 0 0"},
      {"-&H10", mismatch},         {"1.2.3", " 0 0 1.2 1"},
      {"1,5", " 0 0 1 1"},         {"1#2", " 0 0 1 1"},
      // Single precision.
      {"1.23456789", " 0 0 1.234568 1"}, {"16777217", " 0 0 1.677722E+07 1"},
      {"1E-50", " 0 1 0 0"},       {"3.5E38", tooLargeToStore},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FirstRecordOrReport(std::string(" 0 0 ") + row.text + " 1"), row.read) << row.text;
  }
}

// The end with the smaller x comes first; an upright segment's ends are exchanged.
TEST(DocumentedFormsTest, EndpointsComeOutInTheirFixedOrder) {
  const struct {
    const char* written;
    const char* out;
  } rows[] = {
      {" 8 8 0 0", " 0 0 8 8"}, {" 8 0 0 8", " 0 8 8 0"}, {" 0 8 8 0", " 0 8 8 0"},
      {" 5 0 5 8", " 5 8 5 0"}, {" 5 8 5 0", " 5 0 5 8"},
  };
  for (const auto& row : rows) EXPECT_EQ(FirstRecordOrReport(row.written), row.out) << row.written;
}

}  // namespace
}  // namespace quelb
