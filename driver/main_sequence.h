// The program's main sequence over its three phases, and the job that runs it.
#pragma once

#include "errors/termination.h"
#include "runs/run.h"

namespace quelb {

// count := 0 (a run used before has its table cleared), read, split, write, then the
// normal end (every channel closed), all on the run given, which must be in force on this thread (RunJob does that).
void MainSequence(Run& run);

// One job of the program on a run: the main sequence inside the run time (see
// RunInRunTime), in the run's folder through its seam table. It prints nothing and
// ends nothing but itself: its output is the file it wrote, its reports and status are
// in the outcome (or its reports went where the settings say). The program's main
// runs exactly this; so can a library, on as many runs and threads as it likes.
JobOutcome RunJob(Run& run, const JobSettings& settings = {});

}  // namespace quelb
