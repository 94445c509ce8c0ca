// quelb-check: says what quelb will make of a plot script, without writing anything.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "check/check_file.h"
#include "check/standard_output.h"
#include "os/standard_streams.h"

namespace {

// The exit statuses below are set in three places: 2 in Run, 3 in main, and for a finished check
// the status CheckFile gives. A change there has to be matched here.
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
    "usage; 3 when quelb-check itself could not finish: no memory was left, or its\n"
    "output could not be written (a message on standard error says which).\n";

// Goes straight to standard error, so a wrong usage leaves standard output empty and cannot raise
// OutputFailure; the caller returns 2 itself.
void Usage(const char* problem, const std::string& argument) {
  std::fprintf(stderr, "quelb-check: %s%s\nTry 'quelb-check --help'.\n", problem, argument.c_str());
}

// Checks the file, each finding written as soon as it is made, then the summary.
int Check(const std::string& file) {
  using namespace quelb::check;
  const FileCheck check = CheckFile(
      file, [&file](const Finding& finding) { WriteOutput(FindingLine(file, finding) + '\n'); });
  for (const std::string& line : check.summaryLines) WriteOutput(line + '\n');
  // Buffered text may fail only when it is written out, so the flush comes before the status is
  // returned: on a full disk it throws, and main gives 3 in place of the check's status.
  FlushOutput();
  return check.status;
}

// Arguments are judged from left to right, and the first that settles the outcome ends the run:
// "-x --help" gives 2, while "--help -x" prints the help and gives 0. The check starts only after
// the last argument has been accepted.
int Run(const std::vector<std::string>& arguments) {
  std::string file = "VKT_TEMP.TXT";
  bool haveFile = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && (argument == "-h" || argument == "--help")) {
      quelb::check::WriteOutput(kUsage);
      quelb::check::FlushOutput();
      return 0;
    }
    // Only the first -- is taken out; a second one is a file name, as is -h from then on. A lone
    // minus sign is too short for the option test below and becomes the file name too.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      Usage("unknown option ", argument);
      return 2;
    } else if (haveFile) {
      Usage("only one file can be checked", "");
      return 2;
    } else {
      // haveFile, not the name, tells a given file from the default, so naming VKT_TEMP.TXT twice
      // is still refused.
      file = argument;
      haveFile = true;
    }
  }
  return Check(file);
}

}  // namespace

int main(int argc, char** argv) {
  // Findings and help with the same bytes as on other hosts.
  quelb::UseBinaryStandardStreams();
#ifdef SIGPIPE
  // A pipe whose reader has gone is reported as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Status 3: quelb-check could not finish. The message for memory allocates none.
  try {
    // The argument list is copied inside the try, so running out of memory there also ends with
    // status 3.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fputs("quelb-check: out of memory\n", stderr);
  } catch (const quelb::check::OutputFailure& error) {
    std::fprintf(stderr, "quelb-check: cannot write %s\n", error.what());
  }
  return 3;
}
