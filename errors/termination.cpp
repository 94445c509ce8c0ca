#include "errors/termination.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "channels/file_channel.h"
#include "errors/console.h"
#include "errors/message_table.h"
#include "os/os_layer.h"

namespace quelb {
namespace {

constexpr std::string_view kModuleName = "QUELB   ";  // always 8 characters

// A non-empty NO87 value, leading blanks skipped, is printed once with CR LF.
void PrintNo87(std::string_view value) {
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  ConsoleWrite(value.substr(first));
  ConsoleWrite("\r\n");
}

// The report of an error made before the job could start (a start-up allocation).
JobOutcome StartUpFailure(const RunTimeError& error) {
  ConsoleWrite(ReportBytes(error).view());
  JobOutcome outcome;
  outcome.status = 255;
  outcome.error = error;
  return outcome;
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

namespace detail {

void JobEnd::Report(const RunTimeError& error) {
  const ReportBytes report(error);
  if (settings_.report != nullptr) {
    settings_.report(report.view());
    return;
  }
  try {
    outcome_.report += report.view();
  } catch (const std::bad_alloc&) {
    // No memory left for the text: the outcome still has the error and the status.
  }
}

void JobEnd::After(const RunTimeError& error) {
  Report(error);
  outcome_.status = 255;
  outcome_.error = error;
  // A failure while closing is reported in turn.
  CloseEveryChannel(
      channels_, [](const RunTimeError& failure, void* end) { static_cast<JobEnd*>(end)->Report(failure); },
      this);
}

}  // namespace detail

void RunProgram(JobOutcome (*job)(const JobSettings& settings)) {
  JobSettings settings;
  settings.report = ConsoleWrite;
  JobOutcome outcome;
  try {
    // NO87 is read once: set at all, it selects the software arithmetic, and its
    // value is printed.
    Os().prepareProcess();
    std::string no87;
    const bool set = Os().no87(no87);
    settings.arithmetic = set ? Arithmetic::Software : Arithmetic::Hardware;
    SelectArithmetic(settings.arithmetic);
    if (set) PrintNo87(no87);
  } catch (const std::bad_alloc&) {
    outcome = StartUpFailure(RunTimeError(Error::OutOfMemory, CodeLocation{}));
  }
  if (outcome.status == 0) outcome = job(settings);
  const bool startupClass =
      outcome.error && (outcome.error->word() >> 8) == MessageClass::Startup;
  if (outcome.status != 0 && !startupClass && BothConsole()) AwaitKeyOnConsole();
  Os().exit(outcome.status);
  std::abort();  // not reached: the exit entry never returns
}

void EndRun(ChannelTable& channels) {
  // Errors raised here end the job as any other, which closes what is left.
  CloseAllFiles(channels);
}

}  // namespace quelb
