// The program's main sequence over its three phases.
#pragma once

namespace quelb {

// count := 0, read, split, write, then the normal end.
void MainSequence();

}  // namespace quelb
