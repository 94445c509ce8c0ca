/*
 * Enters a directory through the Os() calls and leaves it at destruction, but only when one was
 * named and entering it succeeded.
 */
#include "os/directory_visit.h"

#include "errors/run_time_error.h"
#include "os/os_layer.h"

namespace quelb {

DirectoryVisit::DirectoryVisit(std::string_view directory) {
  if (directory.empty()) return;
  const OsStatus status = Os().enterDirectory(directory, home_);
  if (status != kOsDone) RaiseRunTimeError(status);
  entered_ = true;
}

DirectoryVisit::~DirectoryVisit() {
  if (entered_) Os().leaveDirectory(home_);
}

}  // namespace quelb
