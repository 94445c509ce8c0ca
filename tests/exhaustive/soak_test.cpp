// Soak: quelb run as a process on many generated plot scripts (QUELB_SOAK_INPUTS,
// default 5000), each twice in a fresh directory: 10,000 runs. Every run must end
// with status 0, a silent console and a 42-line plot script, or with status 255,
// one numbered report and no output file; both runs of an input give the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "support/output_checks.h"
#include "support/process.h"

namespace quelb {
namespace {

using testing::IsPlotScript;
using testing::ReportedMessage;
using testing::TempDir;

// A number text in one of the forms a plot script can hold, now and then one that
// the conversion refuses or that does not fit single precision.
std::string NumberText(std::mt19937& random) {
  std::uniform_int_distribution<int> form(0, 59), small(-50, 50), digit(0, 9);
  const int value = small(random);
  switch (form(random)) {
    case 0:
      return std::to_string(value) + "." + std::to_string(digit(random)) + "E+0" +
             std::to_string(digit(random));
    case 1:
      return std::to_string(value) + "e-" + std::to_string(digit(random));
    case 2:
      return "&H" + std::to_string(digit(random)) + "F";
    case 3:
      return std::to_string(value) + "%";
    case 4:
      return std::to_string(value) + ".5#";
    case 5:
      return "." + std::to_string(digit(random)) + std::to_string(digit(random));
    case 6:
      return digit(random) == 0 ? "1E39" : "3.4E38";  // past single, and just inside
    case 7:
      return digit(random) == 0 ? "1.5%" : "1.5!";  // refused, accepted mark
    case 8:
      return std::to_string(value) + " " + std::to_string(digit(random));
    default:
      return std::to_string(value);
  }
}

// Mostly CR LF; now and then a lone CR, LF CR, CR CR LF or a zero byte after the end.
std::string LineEnd(std::mt19937& random) {
  static const std::string ends[] = {"\r\n", "\r\n", "\r\n",   "\r\n",
                                     "\r",   "\n\r", "\r\r\n", std::string("\r\n\0", 3)};
  return ends[std::uniform_int_distribution<int>(0, 7)(random)];
}

std::string PlotScript(std::mt19937& random) {
  std::uniform_int_distribution<int> lines(0, 40), kind(0, 59), byte(0, 255);
  std::string script;
  const int count = lines(random);
  for (int line = 0; line < count; ++line) {
    const int k = kind(random);
    if (k == 0) {
      script += "hd";
    } else if (k == 1) {
      script += "lc" + std::to_string(line % 6);
    } else if (k == 2) {
      for (int n = byte(random) % 40; n > 0; --n) script += static_cast<char>(byte(random));
    } else if (k == 3) {
      script += " 1 2 3";  // too few fields: error 5
    } else {
      for (int field = 0; field < 4; ++field) script += " " + NumberText(random);
    }
    script += LineEnd(random);
  }
  if (kind(random) < 3) script += '\x1A';
  return script;
}

struct Outcome {
  int status = -1;
  int signal = 0;
  std::string console, errors;
  std::optional<std::string> output;
  bool operator==(const Outcome&) const = default;
};

Outcome RunQuelb(const std::string& input) {
  TempDir dir;
  testing::WriteFileBytes(dir / "VKT_TEMP.TXT", input);
  const auto result = testing::RunProcess(testing::QuelbBinary(), dir.path());
  Outcome outcome{result.exitStatus, result.termSignal, result.standardOutput, result.standardError,
                  std::nullopt};
  if (std::filesystem::exists(dir / "TEMP.TXT"))
    outcome.output = testing::ReadFileBytes(dir / "TEMP.TXT");
  return outcome;
}

TEST(SoakTest, GeneratedPlotScriptsEndCleanlyAndAlikeEveryTime) {
  const char* setting = std::getenv("QUELB_SOAK_INPUTS");
  const int inputs = setting != nullptr ? std::atoi(setting) : 5000;
  int normal = 0;
  std::map<std::string, int> failures;  // by message
  for (int seed = 1; seed <= inputs; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    const std::string input = PlotScript(random);
    const Outcome first = RunQuelb(input);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(first.signal, 0);
    ASSERT_EQ(first.errors, "");
    if (first.status == 0) {
      ++normal;
      ASSERT_EQ(first.console, "");
      ASSERT_TRUE(first.output && IsPlotScript(*first.output));
    } else {
      ASSERT_EQ(first.status, 255);
      const std::string message = ReportedMessage(first.console, 0x1F6A);
      ASSERT_NE(message, "") << first.console;
      ++failures[message];
      ASSERT_EQ(first.output, std::nullopt);
    }
    ASSERT_EQ(RunQuelb(input), first) << "a second run gave other bytes";
  }
  std::printf("%d inputs, %d runs: %d normal ends", inputs, 2 * inputs, normal);
  for (const auto& [message, count] : failures) std::printf(", %d %s", count, message.c_str());
  std::printf("\n");
}

}  // namespace
}  // namespace quelb
