// The lines of an input file by the channel's line rules, worked out here on the
// whole file at once, independently of the channel: lines end at a carriage return
// (a line feed right after it is consumed); a line feed stays in the line and takes
// the next byte with it, whatever it is; zero bytes are dropped; the data end at the
// first 1A byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelb::fuzzing {

struct ModelLines {
  std::vector<std::string> lines;
  // A zero byte right after a line feed: whether it is dropped or taken along is
  // not settled, so the lines are not compared.
  bool unclear = false;
};

inline ModelLines LinesOf(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  ModelLines model;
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
      if (at < bytes.size()) {
        if (bytes[at] == '\0') model.unclear = true;
        line += bytes[at++];
      }
    }
    model.lines.push_back(std::move(line));
  }
  return model;
}

}  // namespace quelb::fuzzing
