// The standard streams of the companion programs.
#pragma once

#include "os/os_layer.h"

namespace quelb {

// Standard output and standard error pass the companions' bytes unchanged, so that
// they write the same bytes on every host.
inline void UseBinaryStandardStreams() {
  Os().binaryStandardStreams();
}

}  // namespace quelb
