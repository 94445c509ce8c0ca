/*
 * Keeps the last step set, so that each raised error is thrown with its location.
 */
#include "runtime/run_time_error.h"

namespace quelb {
namespace {
CodeLocation currentStep;
}  // namespace

void SetProgramStep(CodeLocation step) {
  currentStep = step;
}
CodeLocation CurrentProgramStep() {
  return currentStep;
}

void RaiseRunTimeError(ErrorWord word) {
  throw RunTimeError(word, currentStep);
}

}  // namespace quelb
