// quelb-check: says what quelb will make of a plot script, without writing anything.
#include <iostream>
#include <string>
#include <vector>

#include "check/check_file.h"
#include "plot/standard_streams.h"

namespace {

const char kUsage[] =
    "Usage: quelb-check [FILE]\n"
    "\n"
    "Reads FILE (default VKT_TEMP.TXT in the current directory) exactly as quelb reads\n"
    "its input, cuts the segments as quelb cuts them, and says what a user needs to\n"
    "know, one finding a line in the form compilers use:\n"
    "  FILE:LINE: warning: ...   something quelb reads otherwise than it looks\n"
    "  FILE:LINE: error: ...     the error quelb would end with, and its cause\n"
    "Line numbers are those an editor shows. The findings: line ends without a\n"
    "carriage return (a file saved with LF line ends) and the lines lost through\n"
    "them; bytes after an end-of-file mark (byte 1A); zero bytes; lines skipped\n"
    "because they do not begin with a blank; fields cut otherwise than the spacing\n"
    "suggests; fields without a number; text after a number; segments of length zero.\n"
    "Then a summary: the coordinate lines read, the segments after cutting and what\n"
    "TEMP.TXT will hold (always 20 records), and how quelb ends, with its report.\n"
    "Nothing is written; TEMP.TXT is left alone.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this text\n"
    "  --           end the options: a following name is a file, even one that\n"
    "               begins with a minus sign\n"
    "\n"
    "Exit status: 0 when quelb would run cleanly and nothing was found; 1 when there\n"
    "are only warnings; 255 when quelb would end with an error report; 2 for a wrong\n"
    "usage.\n";

}  // namespace

int main(int argc, char** argv) {
  // Findings and help with the same bytes as on other hosts.
  quelb::UseBinaryStandardStreams();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string file = "VKT_TEMP.TXT";
  bool haveFile = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      std::cout << kUsage;
      return 0;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      std::cerr << "quelb-check: unknown option " << argument << "\nTry 'quelb-check --help'.\n";
      return 2;
    } else if (haveFile) {
      std::cerr << "quelb-check: only one file can be checked\nTry 'quelb-check --help'.\n";
      return 2;
    } else {
      file = argument;
      haveFile = true;
    }
  }
  // Each finding is written as soon as it is made; none is kept.
  const quelb::check::FileCheck check =
      quelb::check::CheckFile(file, [&file](const quelb::check::Finding& finding) {
        std::cout << quelb::check::FindingLine(file, finding) << '\n';
      });
  for (const std::string& line : check.summaryLines) std::cout << line << '\n';
  return check.status;
}
