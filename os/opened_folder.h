// A folder opened by name for a run (its files then opened by their own names in it),
// through the seam's table in force, and closed when the object goes.
#pragma once

#include <string_view>

#include "os/os_layer.h"

namespace quelb {

class OpenedFolder {
 public:
  explicit OpenedFolder(std::string_view directory)
      : status_(Os().openFolder(directory, handle_)) {}
  ~OpenedFolder() {
    if (status_ == kOsDone) Os().close(handle_);
  }
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  // kOsDone, or the error that finding the folder gave (76, 75 or 67).
  OsStatus status() const { return status_; }
  // Where a run's files are: the table in force, this folder.
  OsContext Context() const { return OsContext(nullptr, handle_); }

 private:
  OsHandle handle_ = kNoHandle;
  OsStatus status_;
};

}  // namespace quelb
