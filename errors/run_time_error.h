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

// What the run was doing when a failure happened, as the phases tell it before each
// part of their work: which phase, the input line under way (numbered as an editor
// shows it: a line ends at a line feed, at a carriage return and line feed, or at a
// carriage return alone; 0 outside the reading), and the field (1 to 4) of a
// coordinate line being cut, converted or stored (0 otherwise).
enum class Phase : std::uint8_t {
  None,         // outside the phases: start-up, or no run in force
  OpenInput,    // naming and opening the input
  ReadInput,    // the input's lines read one by one (the end test, the read), its close
  TakeLine,     // one line read taken in: whether it is a coordinate line, its fields, its entry
  Split,        // the splitting pass
  WriteOutput,  // the output written
  End,          // the normal end: every channel closed
};
struct ErrorContext {
  Phase phase = Phase::None;
  int line = 0;
  int field = 0;
};

// In the splitting pass, the pair whose classification or cut failed (entries first <
// second, 0 when none), each with the input line of the segment it is (a piece keeps
// the line of the segment it was cut from).
struct PairContext {
  int first = 0, second = 0;
  int firstLine = 0, secondLine = 0;
};

// The failure itself. Thrown by RaiseRunTimeError and caught only by the entry point
// (RunJob), which reports it and ends the run. Deliberately not derived from
// std::exception, so that nothing can swallow it by accident.
class RunTimeError {
 public:
  RunTimeError(ErrorWord word, CodeLocation where, ErrorContext context = {})
      : word_(word), where_(where), context_(context) {}
  ErrorWord word() const { return word_; }
  CodeLocation where() const { return where_; }
  Phase phase() const { return context_.phase; }
  int line() const { return context_.line; }
  int field() const { return context_.field; }
  const PairContext& pair() const { return pair_; }
  // The pass adds the pair it was at as the error passes through it.
  void SetPair(const PairContext& pair) { pair_ = pair; }

 private:
  ErrorWord word_;
  CodeLocation where_;
  ErrorContext context_;
  PairContext pair_;
};

// Raises the error at the current program step of the run in force (runs/run_context.h),
// with what that run is doing. Never returns.
[[noreturn]] void RaiseRunTimeError(ErrorWord word);

}  // namespace quelb
