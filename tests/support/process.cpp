/*
 * Gives tests a scratch directory of their own and whole-file reads and writes that throw when
 * they fail.
 */
#include "support/process.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quelb::testing {
namespace fs = std::filesystem;

// A random name that nothing else holds: create_directory says whether it made the
// directory, so two tests never share one.
TempDir::TempDir() {
  // Seeded once per process and shared, so successive directories draw successive names.
  static std::mt19937_64 names{std::random_device{}()};
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The mask keeps 48 bits, which is 12 hex digits; with the 11-character prefix and the
    // terminator that is 24 of the 32 bytes.
    std::snprintf(name, sizeof name, "quelb-test-%012llx",
                  static_cast<unsigned long long>(names() & 0xFFFFFFFFFFFFull));
    if (fs::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory in " + base.string());
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFileBytes(const fs::path& file) {
  // Binary mode keeps CR LF as stored.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace quelb::testing
