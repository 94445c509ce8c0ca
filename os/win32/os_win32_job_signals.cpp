// The Win32 side of JobSignalsHeld: Windows raises no signal for a broken pipe or a
// file size limit; the failed call says it all.
#include "os/job_signals.h"

namespace quelb {

JobSignalsHeld::JobSignalsHeld() : saved_{} {}
JobSignalsHeld::~JobSignalsHeld() = default;

}  // namespace quelb
