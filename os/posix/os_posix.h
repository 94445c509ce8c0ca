// The POSIX side of the operating-system seam (os_layer.h): it defines the calls of
// os_host.h in os_posix*.cpp, and keeps here what only it needs, the table that turns
// an errno value into the numbered error. Only the os_posix*.cpp files include this.
#pragma once

#include "os/os_host.h"

namespace quelb::host {

// The situations of the error table: each has its own rows and its own default.
enum class Call {
  OpenInput,
  OpenOutput,
  CurrentDirectory,
  Write,
  ReadSeekTruncate,
  Close,
};

// The numbered run-time error for errno value err in that situation; EINTR is
// kOsInterrupted in every one but Close.
OsStatus ErrorFor(Call call, int err);

}  // namespace quelb::host
