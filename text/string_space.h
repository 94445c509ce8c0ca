// The one string storage that holds the bytes of every live text.
//
// Texts keep their bytes in their own allocation; this is the account of how many
// bytes are alive against a fixed capacity, so that a program that would outgrow the
// storage ends with 14 "Out of string space" instead of growing without bound. The
// account is the run's (runs/run_context.h): texts made while a run is in force on the
// thread claim from it. A text lives inside one run or outside every run; outside, as
// in the companions' own reports and in tests, texts are not accounted.
#pragma once

#include <cstddef>

#include "errors/run_time_error.h"
#include "runs/run_context.h"

namespace quelb {

// Claims bytes for a new text; raises 14 "Out of string space" when they do not fit,
// leaving the account as it was.
inline void ReserveStringSpace(std::size_t bytes) {
  RunContext* run = CurrentRun();
  if (run == nullptr) return;
  StringSpaceAccount& account = run->strings;
  const std::size_t capacity = account.Capacity();
  if (bytes > capacity || account.inUse > capacity - bytes) {
    RaiseRunTimeError(Error::OutOfStringSpace);
  }
  account.inUse += bytes;
}
// Gives back the bytes of a text that is released.
inline void ReleaseStringSpace(std::size_t bytes) {
  if (RunContext* run = CurrentRun()) run->strings.inUse -= bytes;
}

// The claim of a short text that is only looked at where its bytes already stand:
// its bytes are claimed (14 when they do not fit) for as long as it lives, as the
// text itself would claim them, and nothing is made or copied.
class StringClaim {
 public:
  explicit StringClaim(std::size_t bytes) : bytes_(bytes) {
    if (bytes_ != 0) ReserveStringSpace(bytes_);
  }
  StringClaim(const StringClaim&) = delete;
  StringClaim& operator=(const StringClaim&) = delete;
  ~StringClaim() {
    if (bytes_ != 0) ReleaseStringSpace(bytes_);
  }

 private:
  std::size_t bytes_;
};

// The account of the run in force (0 and the default capacity outside every run).
std::size_t StringSpaceInUse();
std::size_t StringSpaceCapacity();

// Replaces the capacity of the run in force, at most kStringSpaceCapacity (tests use
// a small one to reach the limit); texts already alive stay alive even when they
// exceed it.
void SetStringSpaceCapacity(std::size_t bytes);

}  // namespace quelb
