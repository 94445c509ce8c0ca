// The standard streams of the companion programs.
#pragma once

namespace quelb {

// Standard output and standard error in binary mode on Windows, where text mode would
// put a CR before every LF: the companions write the same bytes on every host.
// Nothing to do elsewhere.
void UseBinaryStandardStreams();

}  // namespace quelb
