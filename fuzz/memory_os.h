// An operating system held in memory for the fuzz targets: files by name, a console
// that collects what is written to it, and a process end that returns to the caller
// instead of ending the process, so one process can run the whole program many
// times a second. Faults come from the tests' injector (support/faulty_os.h) put
// over it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "os/os_layer.h"

namespace quelb::fuzzing {

// Thrown by the process end of the memory system; carries the exit status.
struct ProgramExit {
  int status;
};

// Installs itself as the operating-system layer for its lifetime (one at a time).
// Files are found by the last component of the name, so the program's own name
// handling (current directory, upper case) does not matter here.
class MemoryOs {
 public:
  MemoryOs();
  ~MemoryOs();
  MemoryOs(const MemoryOs&) = delete;
  MemoryOs& operator=(const MemoryOs&) = delete;

  void SetFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  std::optional<std::string> File(const std::string& name) const;
  const std::string& console() const { return console_; }
  // Handles opened and not yet closed.
  int openHandles() const { return static_cast<int>(handles_.size()); }

  // The system calls, on the installed instance.
  struct Calls;

 private:
  struct Handle {
    std::string name;
    std::size_t offset = 0;
    bool output = false;
  };
  std::map<std::string, std::string> files_;
  std::map<OsHandle, Handle> handles_;
  OsHandle nextHandle_ = 1000;  // far above the real descriptors of the process
  std::string console_;
};

}  // namespace quelb::fuzzing
