/*
 * Throws the failure at the current run's step, or at 0000:0000 without a run.
 */
#include "errors/run_time_error.h"

#include "runs/run_context.h"

namespace quelb {

void RaiseRunTimeError(ErrorWord word) {
  const RunContext* run = CurrentRun();
  if (run == nullptr) throw RunTimeError(word, CodeLocation{});
  throw run->ErrorOf(word);
}

}  // namespace quelb
