// A host side of the operating-system seam held in memory, one instance a run: files
// by name in one folder of its own, and nothing else of a host (no console, no
// keyboard, no other folder). The library's runs on bytes use it, so that a drawing is
// cut without touching the disk. It is not put in place of the table in force: a run
// reaches it through the OsContext it gives, whose folder handle finds the instance
// and whose file handles find its open files, so that any number of instances serve
// runs on as many threads at once.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/os_layer.h"

namespace quelb::memory {

// Files are found by the last component of the name (after '/' or '\'), so that a
// name with a directory in front finds the same file; every file lives in one folder,
// "/". An instance is used by one run at a time.
class MemoryOs {
 public:
  MemoryOs() = default;
  MemoryOs(const MemoryOs&) = delete;
  MemoryOs& operator=(const MemoryOs&) = delete;

  // The seam's table and this instance's folder, for a run's channels.
  OsContext Context();

  void SetFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  std::optional<std::string> File(const std::string& name) const;
  // Moves a file's bytes out (nothing when there is no such file).
  std::optional<std::string> TakeFile(const std::string& name);
  // Handles opened and not yet closed.
  int openHandles() const { return static_cast<int>(handles_.size()); }

  // The seam's calls, which find the instance through the handles they are given.
  struct Calls;

 private:
  struct Handle {
    MemoryOs* owner = nullptr;
    std::string name;
    std::size_t offset = 0;
    bool output = false;
  };
  std::map<std::string, std::string, std::less<>> files_;
  // Keyed by the handle the run holds: the address of the Handle itself.
  std::map<OsHandle, std::unique_ptr<Handle>> handles_;
};

// The last component of a name: what follows its last '/' or '\'.
std::string_view LastComponent(std::string_view name);

}  // namespace quelb::memory
