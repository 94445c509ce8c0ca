// The command line of quelb-svg.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelb::svg {

struct CommandLine {
  std::vector<std::string> inputs;    // one or two plot scripts
  std::optional<std::string> output;  // absent or "-": standard output
  bool help = false;
  bool all = false;  // add a panel of every piece of the cut
};

// A wrong usage; the text says what is wrong, in a few words.
struct UsageError {
  std::string message;
};

// Options: -o FILE, -oFILE, --output FILE, --output=FILE, --all, -h, --help; "--" ends the
// options. --help wins over everything else. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
const std::string& UsageText();

}  // namespace quelb::svg
