// An operating system held in memory for the fuzz targets: files by name, a console
// that collects what is written to it, and a process end that returns to the caller
// instead of ending the process, so one process can run the whole program many
// times a second.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace quelb::fuzzing {

// Thrown by the process end of the memory system; carries the exit status.
struct ProgramExit {
  int status;
};

// Installs itself as the operating-system layer for its lifetime (one at a time).
// Files are found by the last component of the path, so the program's own name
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

  // The calls that open or change the file named name (open, write, ftruncate,
  // lseek, close) are counted: the one numbered index (from 0) fails with errno
  // error, and so does every later one; a failing close still releases its handle.
  void FailFrom(const std::string& name, int index, int error) { fault_ = {name, index, error}; }
  // Whether a fault has fired.
  bool faultFired() const { return fault_.calls > fault_.index && !fault_.name.empty(); }

  // The system calls, on the installed instance.
  struct Calls;

 private:
  struct Handle {
    std::string name;
    long long offset = 0;
    int accessMode = 0;
  };
  std::map<std::string, std::string> files_;
  std::map<int, Handle> handles_;
  int nextHandle_ = 1000;  // far above the real descriptors of the process
  std::string console_;
  struct Fault {
    std::string name;
    int index = 0;
    int error = 0;
    int calls = 0;  // counted calls on that file
  } fault_;
};

}  // namespace quelb::fuzzing
