// Run-time errors: the one way any failure leaves a service.
#pragma once

#include <cstdint>

namespace quelb {

// High byte: message class (0 stands for class 0x10); low byte: number within the class.
using ErrorWord = std::uint16_t;

// Numbered run-time errors (class 0) that services raise.
namespace Error {
inline constexpr ErrorWord IllegalFunctionCall = 5;
inline constexpr ErrorWord Overflow = 6;
inline constexpr ErrorWord OutOfMemory = 7;
inline constexpr ErrorWord SubscriptOutOfRange = 9;
inline constexpr ErrorWord DivisionByZero = 11;
inline constexpr ErrorWord TypeMismatch = 13;
inline constexpr ErrorWord OutOfStringSpace = 14;
inline constexpr ErrorWord StringFormulaTooComplex = 16;
inline constexpr ErrorWord DeviceTimeout = 24;
inline constexpr ErrorWord DeviceFault = 25;
inline constexpr ErrorWord OutOfPaper = 27;
inline constexpr ErrorWord BadFileNameOrNumber = 52;
inline constexpr ErrorWord FileNotFound = 53;
inline constexpr ErrorWord BadFileMode = 54;
inline constexpr ErrorWord FileAlreadyOpen = 55;
inline constexpr ErrorWord DeviceIoError = 57;
inline constexpr ErrorWord DiskFull = 61;
inline constexpr ErrorWord InputPastEndOfFile = 62;
inline constexpr ErrorWord BadFileName = 64;
inline constexpr ErrorWord TooManyFiles = 67;
inline constexpr ErrorWord DeviceUnavailable = 68;
inline constexpr ErrorWord PermissionDenied = 70;
inline constexpr ErrorWord DiskNotReady = 71;
inline constexpr ErrorWord DiskMediaError = 72;
inline constexpr ErrorWord FeatureUnavailable = 73;
inline constexpr ErrorWord PathFileAccessError = 75;
inline constexpr ErrorWord PathNotFound = 76;
inline constexpr ErrorWord FeatureRemoved = 80;
}  // namespace Error

// The program step under way when a failure happens, printed as SSSS:OOOO.
struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

// The failure itself. Thrown by RaiseRunTimeError and caught only by the entry point
// (RunProgram), which reports it and ends the program. Deliberately not derived from
// std::exception, so that nothing can swallow it by accident.
class RunTimeError {
 public:
  RunTimeError(ErrorWord word, CodeLocation where) : word_(word), where_(where) {}
  ErrorWord word() const { return word_; }
  CodeLocation where() const { return where_; }

 private:
  ErrorWord word_;
  CodeLocation where_;
};

// The caller of a service names the program step it is about to run; a failure inside
// reports that step. Set by the driver before each service call of the reading and
// writing phases, once for the whole splitting phase and once for EndProgram.
namespace program_step {
// Here so that setting it, before every service call, is inlined.
inline CodeLocation current;
}  // namespace program_step
inline void SetProgramStep(CodeLocation step) {
  program_step::current = step;
}
inline CodeLocation CurrentProgramStep() {
  return program_step::current;
}

// Raises the error at the current program step. Never returns.
[[noreturn]] void RaiseRunTimeError(ErrorWord word);

}  // namespace quelb
