// The lines of an input file by the channel's line rules, worked out here on the
// whole file at once, independently of the channel: lines end at a carriage return
// (a line feed right after it is consumed); a line feed stays in the line and takes
// the next byte that is no line feed with it, whatever it is (a zero byte too); other
// zero bytes are dropped; the data end at the first 1A byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelb::fuzzing {

inline std::vector<std::string> LinesOf(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string line;
    while (at < bytes.size()) {
      const char c = bytes[at++];
      if (c == '\0') continue;
      if (c == '\r') {
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        break;
      }
      line += c;
      if (c != '\n') continue;
      while (at < bytes.size() && bytes[at] == '\n') line += bytes[at++];
      if (at < bytes.size()) line += bytes[at++];
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quelb::fuzzing
