// Shared by the channel tests: a fresh current directory and a run of the test's own,
// the operating-system table restored and every channel closed after each test, and
// small helpers that run the services on the run's channels the way the program does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "channels/file_channel.h"
#include "channels/line_reading.h"
#include "os/os_layer.h"
#include "support/error_of.h"
#include "support/process.h"
#include "support/test_run.h"

namespace quelb::testing {

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    Os() = RealOs();
    CloseEveryChannel(Channels());
    std::filesystem::current_path(saved_);
  }
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  TempDir dir_;
  TestRun run_;

 private:
  std::filesystem::path saved_;
};

// The host's null device: a character device that takes every byte.
inline std::string NullDeviceName() {
#ifdef _WIN32
  return "NUL";
#else
  return "/dev/null";
#endif
}

inline std::int16_t Open(const std::string& name, std::uint16_t mode) {
  const std::int16_t number = NextFreeFileNumber(Channels());
  OpenFile(Channels(), TextString(name), number, -1, mode);
  return number;
}

inline void Close(std::int16_t number) {
  const std::int16_t numbers[] = {number};
  CloseFiles(Channels(), numbers);
}

// Every line of the file, read as the reading phase reads it: the end test before
// each read, so a final AtEndOfFile of 0 would raise 62 here.
inline std::vector<std::string> ReadAllLines(const std::string& name) {
  const std::int16_t number = Open(name, ModeInput);
  std::vector<std::string> lines;
  ReadLinesToEnd(Channels(), number, [&](const TextString& line) {
    lines.emplace_back(line.view());
    return true;
  });
  Close(number);
  return lines;
}

inline void PrintLines(std::int16_t number, const std::vector<std::string>& lines) {
  for (const auto& text : lines) {
    SelectOutputChannel(Channels(), number);
    PrintLine(Channels(), TextString(text));
  }
}

// Writes the lines to a new or existing file and closes it.
inline void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
  const std::int16_t number = Open(name, ModeOutput);
  PrintLines(number, lines);
  Close(number);
}

}  // namespace quelb::testing
