#include "errors/run_time_error.h"

namespace quelb {
void RaiseRunTimeError(ErrorWord word) {
  throw RunTimeError(word, program_step::current);
}

}  // namespace quelb
