// Which arithmetic runs: NO87 in the environment (any value) chooses the software
// backend, and a host without the hardware format always uses it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "numeric/extended.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::RunProcess;
using testing::TempDir;
using testing::TestTool;

const char* const kWithoutNo87 = HardwareArithmeticAvailable() ? "hardware" : "software";

TEST(ArithmeticSelectionTest, TestBinariesFollowTheirEnvironment) {
  const bool software = std::getenv("NO87") != nullptr || !HardwareArithmeticAvailable();
  EXPECT_EQ(ActiveArithmetic(), software ? Arithmetic::Software : Arithmetic::Hardware);
  // Code instantiated for both backends runs the active one's instance.
  EXPECT_EQ(WithActiveArithmetic([]<typename Real>() { return Real::OnHardware(); }), !software);
  // A host without the format stays in software whatever is asked.
  SelectArithmetic(Arithmetic::Hardware);
  EXPECT_EQ(ActiveArithmetic(),
            HardwareArithmeticAvailable() ? Arithmetic::Hardware : Arithmetic::Software);
  EXPECT_EQ(WithActiveArithmetic([]<typename Real>() { return Real::OnHardware(); }),
            HardwareArithmeticAvailable());
  SelectArithmetic(software ? Arithmetic::Software : Arithmetic::Hardware);
}

TEST(ArithmeticSelectionTest, StartUpChoosesByNo87) {
  TempDir dir;
  const struct {
    std::optional<std::string> no87;
    std::string printed;
  } rows[] = {
      {std::nullopt, kWithoutNo87},
      {"", "software"},
      {"  1", "1\r\nsoftware"},
  };
  for (const auto& row : rows) {
    const auto result =
        RunProcess(TestTool("show_arithmetic"), dir.path(), {.environment = {{"NO87", row.no87}}});
    EXPECT_EQ(result.standardOutput, row.printed) << row.no87.value_or("(absent)");
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// The host may start the process with a 53-bit precision control (the tool sets it
// before entering the run time); start-up installs the 64-bit significand, so 1 / 3
// ends in ...AAAB and not in ...A800 (the 53-bit quotient), in the suite's pass of
// either arithmetic.
TEST(ArithmeticSelectionTest, StartUpInstallsTheFullSignificand) {
  TempDir dir;
  const auto result = RunProcess(TestTool("quotient_at_start"), dir.path());
  EXPECT_EQ(result.standardOutput, "AAAAAAAAAAAAAAAB");
  EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace quelb
