#include "check/file_bytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quelb::check {

std::optional<std::string> ReadRegularFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

EditorLines::EditorLines(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool lineFeed = bytes[i] == '\n';
    const bool loneReturn = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
    if (lineFeed || loneReturn) breaks_.push_back(i);
  }
}

int EditorLines::LineAt(std::uint64_t offset) const {
  const auto before = std::lower_bound(breaks_.begin(), breaks_.end(), offset);
  return 1 + static_cast<int>(before - breaks_.begin());
}

}  // namespace quelb::check
