#include "runtime/termination.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/console.h"
#include "runtime/extended.h"
#include "runtime/file_channel.h"
#include "runtime/message_table.h"
#include "runtime/numeric_environment.h"
#include "runtime/os_layer.h"

namespace quelb {
namespace {

constexpr std::string_view kModuleName = "QUELB   ";  // always 8 characters

void AppendHex4(std::string& out, std::uint16_t value) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
  out += digits;
}

// Closes every channel; a failure while closing is reported in turn, its channel is
// already released, and the rest are still closed. Returns whether any failed.
bool CloseAllReportingFailures() {
  bool failed = false;
  for (;;) {
    try {
      CloseAllFiles();
      return failed;
    } catch (const RunTimeError& error) {
      ConsoleWrite(ErrorReport(error.word(), error.where()));
      failed = true;
    }
  }
}

[[noreturn]] void EndAfterError(const RunTimeError& error) {
  ConsoleWrite(ErrorReport(error.word(), error.where()));
  CloseAllReportingFailures();
  const bool startupClass = (error.word() >> 8) == MessageClass::Startup;
  if (!startupClass && BothConsole()) AwaitKeyOnConsole();
  Os().exit(255);
  std::abort();  // not reached: the exit entry never returns
}

// A non-empty NO87 value, leading blanks skipped, is printed once with CR LF.
void PrintNo87() {
  std::string value;
  if (!Os().no87(value)) return;
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return;
  ConsoleWrite(std::string_view(value).substr(first));
  ConsoleWrite("\r\n");
}

void StartUp() {
  InstallNumericEnvironment();
  Os().prepareProcess();
  SelectArithmeticFromEnvironment();
  PrintNo87();
}

}  // namespace

std::string ErrorReport(ErrorWord word, CodeLocation where) {
  const unsigned char messageClass = static_cast<unsigned char>(word >> 8);
  std::string out = "\r\n";
  out += ErrorMessageText(word);
  if (messageClass != MessageClass::Startup) {
    if (messageClass != MessageClass::NoLineNumber) out += " in ";
    out += "module ";
    out += kModuleName;
    out += " at address ";
    AppendHex4(out, where.segment);
    out += ':';
    AppendHex4(out, where.offset);
  }
  out += "\r\n";
  return out;
}

void RunProgram(void (*mainSequence)()) {
  try {
    StartUp();
    mainSequence();
    EndProgram();
  } catch (const RunTimeError& error) {
    EndAfterError(error);
  }
}

void EndProgram() {
  // Errors raised here reach RunProgram's handler, which closes what is left.
  CloseAllFiles();
  Os().exit(0);
  std::abort();  // not reached: the exit entry never returns
}

}  // namespace quelb
