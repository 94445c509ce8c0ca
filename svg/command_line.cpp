/*
 * Turns the argument list into a CommandLine in one pass from left to right, or throws a
 * UsageError that carries the message. Options and plot scripts may be mixed until "--", after
 * which every argument is a script. Each form of the output option goes through SetOutput, so a
 * second output is refused however the two are spelled. The number of scripts is checked only
 * after the pass, and not when help was asked for.
 */
#include "svg/command_line.h"

namespace quelb::svg {
namespace {

void SetOutput(CommandLine& line, const std::string& value) {
  if (line.output) throw UsageError{"more than one output file given"};
  if (value.empty()) throw UsageError{"empty output file name"};
  line.output = value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" is too short to be an option and so counts as a plot script.
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (!option) {
      line.inputs.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "-h" || a == "--help") {
      line.help = true;
    } else if (a == "--all") {
      line.all = true;
    } else if (a == "-o" || a == "--output") {
      if (i + 1 == arguments.size()) throw UsageError{"option " + a + " needs a file name"};
      // Takes the next argument whatever it looks like: in "-o --all" the file name is "--all".
      SetOutput(line, arguments[++i]);
    } else if (a.rfind("--output=", 0) == 0) {
      // Cuts off the 9 characters of "--output="; when nothing follows them, SetOutput refuses the
      // empty name.
      SetOutput(line, a.substr(9));
    } else if (a.rfind("-o", 0) == 0) {
      // The exact "-o" was matched above, so at least one character follows here: "-oa.svg" gives
      // "a.svg".
      SetOutput(line, a.substr(2));
    } else {
      throw UsageError{"unknown option " + a};
    }
  }
  // Help excuses a missing or surplus script, but a bad option anywhere has already thrown in the
  // loop.
  if (line.help) return line;
  if (line.inputs.empty()) throw UsageError{"no plot script given"};
  if (line.inputs.size() > 2) throw UsageError{"at most two plot scripts can be drawn"};
  return line;
}

const std::string& UsageText() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // between calls.
  static const std::string text =
      "Usage: quelb-svg INPUT [OUTPUT] [--all] [-o FILE.svg]\n"
      "\n"
      "Draws plot scripts as one SVG picture. With two files (the input VKT_TEMP.TXT\n"
      "and the output TEMP.TXT of a quelb run) they are drawn side by side on the same\n"
      "scale, and the cut points of the second (endpoints that two or more of its\n"
      "pieces share) are marked with circles. With one file it is drawn alone, its\n"
      "shared endpoints marked. The first of two files is read exactly as quelb reads\n"
      "its input; the second, or a file drawn alone, is read the same way unless it is\n"
      "in exactly the form quelb writes (hd, 20 records, lc2), whose lines join their\n"
      "numbers by their signs. Each segment takes the colour of the last \"lc\" line\n"
      "before it (six colours).\n"
      "Records of zero length, such as the zero padding of TEMP.TXT, are not drawn.\n"
      "\n"
      "A file read as quelb reads its input is also cut as quelb cuts it: its caption\n"
      "says how many pieces the cut makes and how many of them TEMP.TXT holds (the\n"
      "first 20), and what quelb-check finds in it goes to standard error, in the same\n"
      "words. Each file is read once, so it may be a named pipe or /dev/stdin.\n"
      "\n"
      "Options:\n"
      "  -o, --output FILE  write the picture to FILE; without it, or with \"-\", the\n"
      "                     picture goes to standard output. A file is replaced only\n"
      "                     when the whole picture is ready (through a symbolic link,\n"
      "                     the file it leads to); a device, a named pipe or\n"
      "                     /dev/stdout is written as it is, never replaced\n"
      "      --all          add a panel of every piece of the cut of the first file,\n"
      "                     not only the 20 that TEMP.TXT holds\n"
      "  -h, --help         show this text\n"
      "\n"
      "Exit status: 0 when the picture was written; 2 for a wrong usage; 1 when the\n"
      "picture could not be made or written (memory ran out, or a write failed, such\n"
      "as one past the file-size limit), said in one line on standard error; 255 when\n"
      "quelb would refuse a plot script, whose error then goes to standard error as\n"
      "quelb-check gives it, such as\n"
      "  VKT_TEMP.TXT:3: error: Illegal function call: this coordinate line has ...\n"
      "and no picture is written.\n";
  return text;
}

}  // namespace quelb::svg
