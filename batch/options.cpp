/*
 * Turns the command line into an Options value in one pass from left to right. The pass ends at
 * the first wrong argument, with its message in error and the fields set so far left as they are.
 * The caller has to look at error before it uses the rest.
 */
#include "batch/options.h"

#include <charconv>

namespace quelb::batch {
namespace {

// A count of worker threads: digits only, 1 to 4096.
bool ParseJobs(const std::string& text, int& jobs) {
  int value = 0;
  // from_chars skips no blanks and takes no plus sign. It does read a minus, so "-3" gives -3 and
  // fails the range test; "8x" stops before the x and fails the end test; a number too big for int
  // comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 4096) {
    return false;
  }
  // Written only on success, so a refused count leaves the caller's value alone.
  jobs = value;
  return true;
}

}  // namespace

const char kUsage[] =
    "Usage: quelb-batch [-j N] [FOLDER...]\n"
    "       ... | quelb-batch [-j N] [-0]\n"
    "\n"
    "Runs quelb's job in every FOLDER, in one process: reads VKT_TEMP.TXT there and\n"
    "writes TEMP.TXT there, the same bytes as quelb run in that folder. Without\n"
    "folders as arguments it reads them from standard input, one a line (with -0,\n"
    "each ended by a NUL byte, as find -print0 writes them).\n"
    "\n"
    "For each drawing that fails it prints one line on standard output, FOLDER: REPORT,\n"
    "the report as quelb prints it without its line ends. A folder that is missing or\n"
    "cannot be entered is that drawing's failure. At the end a summary on standard\n"
    "error: drawings, failed, seconds, drawings a second. On a terminal, standard error\n"
    "shows a progress bar meanwhile. NO87 chooses the arithmetic as for quelb (its\n"
    "value is not printed).\n"
    "\n"
    "Options:\n"
    "  -j N, --jobs=N   N drawings at once (default: the cores this process may use)\n"
    "  -0, --null       folders on standard input end in NUL bytes, not line feeds\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "  --               end the options: what follows are folders\n"
    "\n"
    "Ctrl-C (SIGINT) or SIGTERM lets the drawings under way finish and stops before the\n"
    "next; no TEMP.TXT is left half-written.\n"
    "\n"
    "Exit status: 0 when every drawing succeeded; 1 when any failed; 2 for a wrong\n"
    "usage; 130 after SIGINT, 143 after SIGTERM.\n";

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as folders, and after "--" so does a name such as
    // "-x".
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.folders.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-0" || argument == "--null") {
      options.nullSeparated = true;
    } else if (argument == "-j" || argument == "--jobs") {
      // The exact spellings are tested before the prefixes below, since "-j" alone would match its
      // own prefix and leave an empty count.
      if (i + 1 == arguments.size() || !ParseJobs(arguments[i + 1], options.jobs)) {
        options.error = "option " + argument + " needs a number of jobs from 1 to 4096";
        return options;
      }
      // Steps over the count, which would otherwise be taken as a folder.
      ++i;
    } else if (argument.rfind("--jobs=", 0) == 0 || argument.rfind("-j", 0) == 0) {
      // Cuts off the 2 characters of "-j" or the 7 of "--jobs=", so "-j8" and "--jobs=8" both
      // leave "8".
      const std::string count = argument.substr(argument[1] == 'j' ? 2 : 7);
      if (!ParseJobs(count, options.jobs)) {
        options.error = "option " + argument + ": a number of jobs from 1 to 4096 is needed";
        return options;
      }
    } else {
      options.error = "unknown option " + argument;
      return options;
    }
  }
  return options;
}

}  // namespace quelb::batch
