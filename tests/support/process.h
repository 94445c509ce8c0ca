// Running a program as a process, the way a user runs quelb, for end-to-end tests.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quelb::testing {

// A fresh, empty directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

struct RunOptions {
  std::vector<std::string> arguments;
  // Variables to set (a value) or remove (nullopt) in the child's environment. NO87
  // is removed unless given here or empty.
  std::map<std::string, std::optional<std::string>> environment;
  std::string standardInput;  // fed through a pipe, then closed
};

struct RunResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // when the process exited
  int termSignal = 0;   // when a signal ended it
};

// Runs program in directory with the options, waits for it, and collects its output.
RunResult RunProcess(const std::string& program, const std::filesystem::path& directory,
                     const RunOptions& options = {});

// The built quelb program and the test tools (set by the build for each test target).
#ifdef QUELB_BINARY
inline std::string QuelbBinary() {
  return QUELB_BINARY;
}
inline std::string TestTool(const std::string& name) {
  return std::string(QUELB_TOOLS_DIR) + "/" + name;
}
#endif

}  // namespace quelb::testing
