#include "errors/termination.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "errors/console.h"
#include "numeric/extended.h"
#include "channels/file_channel.h"
#include "errors/message_table.h"
#include "numeric/numeric_environment.h"
#include "os/os_layer.h"

namespace quelb {
namespace {

constexpr std::string_view kModuleName = "QUELB   ";  // always 8 characters

void Report(const RunTimeError& error) {
  ConsoleWrite(ReportBytes(error.word(), error.where()).view());
}

[[noreturn]] void EndAfterError(const RunTimeError& error) {
  Report(error);
  // A failure while closing is reported in turn.
  CloseEveryChannel(Report);
  const bool startupClass = (error.word() >> 8) == MessageClass::Startup;
  if (!startupClass && BothConsole()) AwaitKeyOnConsole();
  Os().exit(255);
  std::abort();  // not reached: the exit entry never returns
}

// A non-empty NO87 value, leading blanks skipped, is printed once with CR LF.
void PrintNo87(std::string_view value) {
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  ConsoleWrite(value.substr(first));
  ConsoleWrite("\r\n");
}

// NO87 is read once: set at all, it selects the software arithmetic, and its value
// is printed.
void StartUp() {
  InstallNumericEnvironment();
  Os().prepareProcess();
  std::string no87;
  const bool set = Os().no87(no87);
  SelectArithmetic(set ? Arithmetic::Software : Arithmetic::Hardware);
  if (set) PrintNo87(no87);
}

}  // namespace

ReportBytes::ReportBytes(ErrorWord word, CodeLocation where) {
  const unsigned char messageClass = static_cast<unsigned char>(word >> 8);
  Append("\r\n");
  Append(ErrorMessageText(word));
  if (messageClass != MessageClass::Startup) {
    if (messageClass != MessageClass::NoLineNumber) Append(" in ");
    Append("module ");
    Append(kModuleName);
    Append(" at address ");
    AppendHex4(where.segment);
    Append(":");
    AppendHex4(where.offset);
  }
  Append("\r\n");
}

void ReportBytes::Append(std::string_view piece) {
  const std::size_t take = std::min(piece.size(), sizeof bytes_ - size_);
  std::memcpy(bytes_ + size_, piece.data(), take);
  size_ += take;
}

void ReportBytes::AppendHex4(std::uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const char hex[4] = {kDigits[value >> 12 & 0xF], kDigits[value >> 8 & 0xF],
                       kDigits[value >> 4 & 0xF], kDigits[value & 0xF]};
  Append({hex, sizeof hex});
}

std::string ErrorReport(ErrorWord word, CodeLocation where) {
  return std::string(ReportBytes(word, where).view());
}

void RunProgram(void (*mainSequence)()) {
  try {
    StartUp();
    mainSequence();
    EndProgram();
  } catch (const RunTimeError& error) {
    EndAfterError(error);
  } catch (const std::bad_alloc&) {
    // Any allocation that finds no memory left (a text, a file name, a number's
    // digits) fails as 7 at the program step under way; the ending after an error
    // allocates nothing.
    EndAfterError(RunTimeError(Error::OutOfMemory, CurrentProgramStep()));
  }
}

void EndProgram() {
  // Errors raised here reach RunProgram's handler, which closes what is left.
  CloseAllFiles();
  Os().exit(0);
  std::abort();  // not reached: the exit entry never returns
}

}  // namespace quelb
