// quelb-batch's command line.
#pragma once

#include <string>
#include <vector>

namespace quelb::batch {

struct Options {
  int jobs = 0;                      // worker threads; 0: the cores the process may use
  bool nullSeparated = false;        // -0: standard input's folders end in NUL bytes
  std::vector<std::string> folders;  // from the arguments; none: read standard input
  bool help = false;
  bool version = false;
  std::string error;  // a wrong usage, said in one line; empty when the usage is right
};

Options ParseOptions(const std::vector<std::string>& arguments);

extern const char kUsage[];

}  // namespace quelb::batch
