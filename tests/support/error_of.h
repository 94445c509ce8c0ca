// The run-time error that a piece of code raises, for tests that expect one.
#pragma once

#include "errors/run_time_error.h"

namespace quelb::testing {

// The error word that action raises, or 0 when it raises none.
template <typename Action>
ErrorWord ErrorOf(Action&& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.word();
  }
  return 0;
}

}  // namespace quelb::testing
