// What the run-time services of one run find through the thread that runs it: the
// program step under way and what the run is doing, which every error raised carries,
// and the run's account of string space, which every text claims from and gives back
// to. Nearly every service can raise and nearly every text operation claims space, so
// these are not passed down as parameters: the run's entry installs its context on its
// own thread for the time of the run (RunScope), and the services find it there. What
// a service can be handed (the segment table, the channels) is handed to it.
#pragma once

#include <cstddef>

#include "errors/run_time_error.h"

namespace quelb {

// Four of the longest lines the 32767-byte limit allows. The peak of the program is
// while a line is read: the line it replaces stays alive, and the new one exists
// twice for the moment of each join that adds a piece to it (three lines). Cutting
// the fields needs less (the line and one field); the writer's lines are short.
inline constexpr std::size_t kStringSpaceCapacity = 4 * 32768;

// The bytes of the run's live texts against a fixed capacity (text/string_space.h).
// The capacity is kept as its distance below kStringSpaceCapacity, so that a new
// account is all zeros: a run in static storage then lies wholly in the zeroed memory
// a process starts with, instead of in an image of its own in the program file.
struct StringSpaceAccount {
  std::size_t belowStandard = 0;
  std::size_t inUse = 0;

  std::size_t Capacity() const { return kStringSpaceCapacity - belowStandard; }
};

struct RunContext {
  CodeLocation step;   // the program step under way
  ErrorContext doing;  // the phase, input line and field under way
  StringSpaceAccount strings;

  // The error of this word at the step under way, with what the run is doing.
  RunTimeError ErrorOf(ErrorWord word) const { return RunTimeError(word, step, doing); }
};

namespace detail {
// The context in force on this thread, or null outside every run. Constant-initialised,
// so that reading it is a plain thread-local load.
inline thread_local constinit RunContext* runInForce = nullptr;
}  // namespace detail

inline RunContext* CurrentRun() {
  return detail::runInForce;
}

// Puts a run's context in force on this thread for its lifetime, and the one it found
// back when it goes (a run may start inside another's, as a test may).
class RunScope {
 public:
  explicit RunScope(RunContext& context) : previous_(detail::runInForce) {
    detail::runInForce = &context;
  }
  ~RunScope() { detail::runInForce = previous_; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunContext* previous_;
};

// The caller of a service names the program step it is about to run; a failure inside
// reports that step. Set by the driver before each service call of the reading and
// writing phases, once for the whole splitting phase and once for the normal end.
// Outside every run there is no step to keep.
inline void SetProgramStep(CodeLocation step) {
  if (RunContext* run = CurrentRun()) run->step = step;
}
inline CodeLocation CurrentProgramStep() {
  const RunContext* run = CurrentRun();
  return run != nullptr ? run->step : CodeLocation{};
}

// The field (1 to 4) of the coordinate line whose cutting, conversion or storing
// follows; 0 once the fields are done.
inline void SetCoordinateField(int field) {
  if (RunContext* run = CurrentRun()) run->doing.field = field;
}

}  // namespace quelb
