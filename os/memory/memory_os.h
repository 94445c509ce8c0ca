// A host side of the operating-system seam held in memory: files by name, a console
// that collects what is written to it, no keyboard, and a process end that returns
// to the caller (as an exception) instead of ending the process. The library's runs
// on bytes use it, so that a drawing is cut without touching the disk; it puts
// itself in place of the table in force for its lifetime.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "os/os_layer.h"

namespace quelb::memory {

// Thrown by the memory system's process end; carries the exit status.
struct ProgramExit {
  int status;
};

// One at a time: the seam's table holds plain functions, which find the installed
// instance through one pointer. Files are found by the last component of the name
// (after '/' or '\'), so that a name with a directory in front finds the same file;
// every file lives in one folder, "/".
class MemoryOs {
 public:
  MemoryOs();
  ~MemoryOs();
  MemoryOs(const MemoryOs&) = delete;
  MemoryOs& operator=(const MemoryOs&) = delete;

  void SetFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  std::optional<std::string> File(const std::string& name) const;
  // Moves a file's bytes out (nothing when there is no such file).
  std::optional<std::string> TakeFile(const std::string& name);
  const std::string& console() const { return console_; }
  // Handles opened and not yet closed.
  int openHandles() const { return static_cast<int>(handles_.size()); }

  // The seam's calls, on the installed instance.
  struct Calls;

 private:
  struct Handle {
    std::string name;
    std::size_t offset = 0;
    bool output = false;
  };
  std::map<std::string, std::string, std::less<>> files_;
  std::map<OsHandle, Handle> handles_;
  OsHandle nextHandle_ = 1000;  // far above the real descriptors of the process
  std::string console_;
  OsLayer before_;  // the table in force when it was installed, put back when it goes
};

// The last component of a name: what follows its last '/' or '\'.
std::string_view LastComponent(std::string_view name);

}  // namespace quelb::memory
