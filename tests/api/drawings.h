// Drawings for the library's tests: each ends in one of the ways a run can end
// (cleanly, with fewer or more than 20 pieces, or with each report reading and
// cutting can give).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace quelb::testing {

struct NamedDrawing {
  std::string name;
  std::string bytes;
};

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A grid of n level and n upright lines, each crossing every one of the others.
inline std::string Grid(int n) {
  std::vector<std::string> lines = {"hd"};
  for (int k = 1; k <= n; ++k) {
    lines.push_back(" 0 " + std::to_string(k) + " " + std::to_string(n + 1) + " " + std::to_string(k));
    lines.push_back(" " + std::to_string(k) + " 0 " + std::to_string(k) + " " + std::to_string(n + 1));
  }
  return CrLfLines(lines);
}

inline std::vector<NamedDrawing> LibraryDrawings(const std::filesystem::path& source) {
  const std::string example = ReadFileBytes(source / "examples/VKT_TEMP.TXT");
  std::string lfExample;
  for (char c : example) {
    if (c != '\r') lfExample += c;
  }
  return {
      {"example", example},
      {"typical_run", ReadFileBytes(source / "tests/driver/fixtures/typical_run/VKT_TEMP.TXT")},
      {"grid_12", Grid(12)},
      {"empty", ""},
      {"lf_line_ends", lfExample},
      {"two_pieces_fractions", CrLfLines({"hd", " .25 -1.5E+07 3 4", " 0 4 3 0"})},
      {"three_numbers", CrLfLines({"hd", " 0 0 4 4", " 1 2 3"})},
      {"type_mismatch", CrLfLines({" 1.5% 0 1 1"})},
      {"number_overflow", CrLfLines({" 1E+39 0 1 1"})},
      {"overlap_on_slope", CrLfLines({" 0 0 2 2", " 1 1 3 3"})},
      {"more_than_3000_lines", CrLfLines(std::vector<std::string>(3001, " 0 0 1 1"))},
      {"cut_past_3000", Grid(39)},
  };
}

}  // namespace quelb::testing
