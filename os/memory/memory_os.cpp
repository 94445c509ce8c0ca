#include "os/memory/memory_os.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quelb::memory {
namespace {

MemoryOs* installed = nullptr;

}  // namespace

std::string_view LastComponent(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

struct MemoryOs::Calls {
  static OsStatus Open(std::string_view path, bool output, OsFile& file) {
    MemoryOs& os = *installed;
    const std::string name(LastComponent(path));
    if (name.empty() || name == "." || name == "..") return Error::PathFileAccessError;
    if (os.files_.find(name) == os.files_.end()) {
      if (!output) return Error::FileNotFound;
      os.files_.emplace(name, std::string());
    }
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
    got = handle->offset >= bytes.size() ? 0 : std::min(count, bytes.size() - handle->offset);
    if (got != 0) std::memcpy(buffer, bytes.data() + handle->offset, got);
    handle->offset += got;
    return kOsDone;
  }

  static OsStatus Write(OsHandle fd, const void* buffer, std::size_t count, std::size_t& written) {
    Handle* handle = Find(fd);
    if (handle == nullptr || !handle->output) return Error::PathFileAccessError;
    std::string& bytes = installed->files_[handle->name];
    const std::size_t end = handle->offset + count;
    if (bytes.size() < end) bytes.resize(end);
    if (count != 0) std::memcpy(bytes.data() + handle->offset, buffer, count);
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

  // Every memory file lives in one folder; its full path is its name there.
  static OsStatus FullPath(std::string_view path, std::string& full) {
    const std::string_view name = LastComponent(path);
    full.assign(1, '/');
    full.append(name.data(), name.size());
    return kOsDone;
  }

  // One folder, files by name: a name is an open handle's file when it names it.
  static bool SameFile(std::string_view path, OsHandle fd) {
    const Handle* handle = Find(fd);
    return handle != nullptr && handle->name == LastComponent(path);
  }

  // There is no other folder to enter.
  static OsStatus EnterDirectory(std::string_view, std::string&) { return Error::PathNotFound; }
  static void LeaveDirectory(const std::string&) {}

  static OsStatus ConsoleWrite(const void* bytes, std::size_t count, std::size_t& written) {
    installed->console_.append(static_cast<const char*>(bytes), count);
    written = count;
    return kOsDone;
  }

  static bool NoConsole() { return false; }
  static void Nothing() {}
  static bool NoKeys() { return false; }
  static bool NoKeyEvent(bool& keyDown) {
    keyDown = false;
    return false;
  }
  static bool NoNo87(std::string&) { return false; }

  [[noreturn]] static void Exit(int status) { throw ProgramExit{status}; }
};

MemoryOs::MemoryOs() : before_(Os()) {
  if (installed != nullptr) throw std::logic_error("one MemoryOs at a time");
  installed = this;
  Os() = OsLayer{
      .openInput = Calls::OpenInput,
      .openOutput = Calls::OpenOutput,
      .read = Calls::Read,
      .write = Calls::Write,
      .seekToEnd = Calls::SeekToEnd,
      .truncate = Calls::Truncate,
      .fileLength = Calls::FileLength,
      .close = Calls::Close,
      .fullPath = Calls::FullPath,
      .sameFile = Calls::SameFile,
      .enterDirectory = Calls::EnterDirectory,
      .leaveDirectory = Calls::LeaveDirectory,
      .inputIsConsole = Calls::NoConsole,
      .outputIsConsole = Calls::NoConsole,
      .consoleWrite = Calls::ConsoleWrite,
      .flushKeys = Calls::Nothing,
      .keysRaw = Calls::NoKeys,
      .keysRestore = Calls::Nothing,
      .readKeyEvent = Calls::NoKeyEvent,
      .prepareProcess = Calls::Nothing,
      .binaryStandardStreams = Calls::Nothing,
      .no87 = Calls::NoNo87,
      .exit = Calls::Exit,
  };
}

MemoryOs::~MemoryOs() {
  Os() = before_;
  installed = nullptr;
}

std::optional<std::string> MemoryOs::File(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

std::optional<std::string> MemoryOs::TakeFile(const std::string& name) {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  std::optional<std::string> bytes(std::move(file->second));
  files_.erase(file);
  return bytes;
}

}  // namespace quelb::memory
