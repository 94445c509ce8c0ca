/*
 * Keeps files, handles and console output in maps and strings, and puts static functions working
 * on them into the operating-system layer. An open ties a new handle to a file name and an offset;
 * reads and writes look the handle up, then move that offset through the named file's bytes. Bytes
 * belong to the name, not the handle, so they outlive a close and can be compared afterwards. The
 * constructor must run before the layer is used, as each call reaches its data through one shared
 * pointer.
 */
#include "memory_os.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/faulty_os.h"

namespace quelb::fuzzing {
namespace {

// Set only while an instance lives; the static calls have no object of their own and dereference
// it unchecked.
MemoryOs* installed = nullptr;

}  // namespace

struct MemoryOs::Calls {
  static OsStatus Open(std::string_view path, bool output, OsFile& file) {
    MemoryOs& os = *installed;
    const std::string name(testing::LastComponent(path));
    if (name.empty() || name == "." || name == "..") return Error::PathFileAccessError;
    auto found = os.files_.find(name);
    if (found == os.files_.end()) {
      if (!output) return Error::FileNotFound;
      // An existing file keeps its bytes here: opening for output does not empty it, so an old
      // longer tail stays until Truncate cuts it.
      os.files_.emplace(name, std::string());
    }
    // Numbers are not reused, so a handle already closed is not found again and its calls fail.
    const OsHandle handle = os.nextHandle_++;
    os.handles_[handle] = {name, 0, output};
    file = {handle, FileKind::Disk};
    return kOsDone;
  }
  static OsStatus OpenInput(std::string_view path, OsFile& file) { return Open(path, false, file); }
  static OsStatus OpenOutput(std::string_view path, OsFile& file) { return Open(path, true, file); }

  static Handle* Find(OsHandle handle) {
    auto found = installed->handles_.find(handle);
    return found == installed->handles_.end() ? nullptr : &found->second;
  }

  static OsStatus Read(OsHandle fd, void* buffer, std::size_t count, std::size_t& got) {
    Handle* handle = Find(fd);
    if (handle == nullptr || handle->output) return Error::PathFileAccessError;
    const std::string& bytes = installed->files_[handle->name];
    // The end of the file is a success with 0 bytes: with 10 bytes, offset 8 and count 512, this
    // read gets 2 and the next 0.
    got = handle->offset >= bytes.size() ? 0 : std::min(count, bytes.size() - handle->offset);
    std::memcpy(buffer, bytes.data() + handle->offset, got);
    handle->offset += got;
    return kOsDone;
  }

  static OsStatus Write(OsHandle fd, const void* buffer, std::size_t count, std::size_t& written) {
    Handle* handle = Find(fd);
    if (handle == nullptr || !handle->output) return Error::PathFileAccessError;
    std::string& bytes = installed->files_[handle->name];
    const std::size_t end = handle->offset + count;
    // Grows but never shrinks: 3 bytes written at offset 4 of a 10-byte file leave the last 3 as
    // they were.
    if (bytes.size() < end) bytes.resize(end);
    std::memcpy(bytes.data() + handle->offset, buffer, count);
    handle->offset = end;
    written = count;
    return kOsDone;
  }

  static OsStatus SeekToEnd(OsHandle fd) {
    Handle* handle = Find(fd);
    if (handle == nullptr) return Error::PathFileAccessError;
    handle->offset = installed->files_[handle->name].size();
    return kOsDone;
  }

  static OsStatus Truncate(OsHandle fd, std::uint64_t length) {
    Handle* handle = Find(fd);
    if (handle == nullptr || !handle->output) return Error::PathFileAccessError;
    installed->files_[handle->name].resize(length);
    return kOsDone;
  }

  static bool FileLength(OsHandle fd, std::uint64_t& length) {
    Handle* handle = Find(fd);
    if (handle == nullptr) return false;
    length = installed->files_[handle->name].size();
    return true;
  }

  static OsStatus Close(OsHandle fd) {
    return installed->handles_.erase(fd) == 1 ? kOsDone : Error::PathFileAccessError;
  }

  // Every memory file lives in one folder; its full path is its name.
  static OsStatus FullPath(std::string_view path, std::string& full) {
    full = "/";
    full += testing::LastComponent(path);
    return kOsDone;
  }

  static bool SameFile(std::string_view path, OsHandle fd) {
    const Handle* handle = Find(fd);
    return handle != nullptr && handle->name == testing::LastComponent(path);
  }

  static OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written) {
    installed->console_.append(static_cast<const char*>(bytes), count);
    written = count;
    return kOsDone;
  }

  static bool NoConsole() { return false; }

  // Throwing keeps the promise not to return, so RunProgram does not reach its abort and the
  // caller gets the status.
  [[noreturn]] static void Exit(int status) { throw ProgramExit{status}; }
};

MemoryOs::MemoryOs() {
  if (installed != nullptr) throw std::logic_error("one MemoryOs at a time");
  installed = this;
  // Starting from the real layer leaves every entry not replaced below working as usual.
  OsLayer os = RealOs();
  testing::PutFileCalls<Calls>(os);
  os.inputIsConsole = Calls::NoConsole;
  os.outputIsConsole = Calls::NoConsole;
  os.consoleWrite = Calls::ConsoleWrite;
  os.exit = Calls::Exit;
  Os() = os;
}

MemoryOs::~MemoryOs() {
  Os() = RealOs();
  installed = nullptr;
}

// No value means no such file; an empty string means a file of no bytes.
std::optional<std::string> MemoryOs::File(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

}  // namespace quelb::fuzzing
