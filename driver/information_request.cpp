/*
 * Answers a lone --help or --version on the console and tells the caller whether it did: on true
 * main returns 0 at once, on false it goes on to run the job.
 */
#include "driver/information_request.h"

#include <string>
#include <string_view>

#include "errors/console.h"
#include "quelb/quelb_version.h"

namespace quelb {
namespace {

// CR LF line ends, as every other line quelb puts on the console (its reports, the
// NO87 line), on every host alike.
constexpr std::string_view kUsage =
    "Usage: quelb\r\n"
    "       quelb --help | --version\r\n"
    "\r\n"
    "Reads the drawing VKT_TEMP.TXT in the current folder, cuts every straight\r\n"
    "segment where it crosses another, and writes the result as TEMP.TXT in the\r\n"
    "same folder: 42 lines, holding the first 20 segments after the cut. It asks\r\n"
    "nothing; other arguments are ignored.\r\n"
    "\r\n"
    "Exit status: 0 when TEMP.TXT was written, with nothing printed; 255 after one\r\n"
    "error report on standard output, such as\r\n"
    "  File not found in module QUELB    at address 1F6A:005A\r\n"
    "\r\n"
    "quelb-check says what quelb will make of a drawing, and why; quelb-svg draws\r\n"
    "it. More in 'man quelb' and in the README.\r\n";

}  // namespace

bool AnswerInformationRequest(int argc, const char* const* argv) {
  // The program name counts too, so 2 means exactly one argument; "quelb --help --version" has
  // argc 3 and runs the job. The test also guards the read of argv[1].
  if (argc != 2) return false;
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    ConsoleWrite(kUsage);
  } else if (argument == "--version") {
    ConsoleWrite(std::string("quelb ") + QUELB_VERSION + "\r\n");
  } else {
    // The match is exact, so "-h" or "--Help" ends here and the job runs.
    return false;
  }
  return true;
}

}  // namespace quelb
