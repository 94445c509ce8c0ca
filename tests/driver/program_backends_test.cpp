// Whole program runs under both arithmetic backends give the same bytes: the output
// file, the console and the exit status, on the bundled example and on generated
// drawings whose coordinates span every magnitude a single holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "numeric/extended.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::QuelbBinary;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFileBytes;

// Console, status and output file of one run ("" when no file was written).
std::string RunWith(const std::string& input, std::optional<std::string> no87) {
  TempDir dir;
  WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  const auto result = RunProcess(QuelbBinary(), dir.path(), {.environment = {{"NO87", no87}}});
  const std::string output =
      std::filesystem::exists(dir / "TEMP.TXT") ? ReadFileBytes(dir / "TEMP.TXT") : "";
  return "status " + std::to_string(result.exitStatus) + "\nconsole " + result.standardOutput +
         "\nfile " + output;
}

// A coordinate: small integers (many shared endpoints and exact crossings), plain
// decimals, and exponent forms from subnormal singles to near the single limit.
std::string Coordinate(std::mt19937& random) {
  char text[40];
  switch (random() % 4) {
    case 0:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(random() % 21) - 10);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%.6f",
                    static_cast<double>(random() % 2000001) / 1000.0 - 1000.0);
      break;
    default: {
      const int exponent = static_cast<int>(random() % 80) - 40;
      std::snprintf(text, sizeof text, "%s%u.%04uE%+d", random() % 2 ? "-" : "",
                    static_cast<unsigned>(random() % 10), static_cast<unsigned>(random() % 10000),
                    exponent);
    }
  }
  return text;
}

std::string Drawing(std::mt19937& random) {
  std::string script = "hd\r\n";
  const int segments = 2 + static_cast<int>(random() % 40);
  for (int i = 0; i < segments; ++i) {
    script += "lc" + std::to_string(1 + random() % 15) + "\r\n ";
    for (int k = 0; k < 4; ++k) script += Coordinate(random) + (k < 3 ? " " : "\r\n");
  }
  return script + "lc2\r\n";
}

TEST(ProgramBackendsTest, SameBytesUnderBothBackends) {
  if (!HardwareArithmeticAvailable()) GTEST_SKIP() << "no hardware extended format here";
  std::vector<std::string> inputs = {
      ReadFileBytes(std::string(QUELB_SOURCE_DIR) + "/examples/VKT_TEMP.TXT")};
  std::mt19937 random(8087);
  for (int i = 0; i < 40; ++i) inputs.push_back(Drawing(random));
  int normalEnds = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string software = RunWith(inputs[i], "");
    EXPECT_EQ(software, RunWith(inputs[i], std::nullopt)) << "input " << i << ":\n" << inputs[i];
    if (software.starts_with("status 0\n")) ++normalEnds;
  }
  // Most drawings must get through to the output, or little arithmetic was compared.
  EXPECT_GE(normalEnds, 20);
}

}  // namespace
}  // namespace quelb
