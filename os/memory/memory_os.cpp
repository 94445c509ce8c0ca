/*
 * Serves the seam's file calls from a map of names to byte strings. Context() pairs one table of
 * plain functions with this object's own address as the folder handle, which is how a call finds
 * its MemoryOs. Open makes a Handle whose address becomes the file's handle; reads, writes and
 * Close cast it back and reach the bytes through its owner and name. So the object must stay at
 * its address and outlive the contexts and handles taken from it. Console, keyboard and process
 * calls give fixed answers.
 */
#include "os/memory/memory_os.h"

#include <algorithm>
#include <cstring>

namespace quelb::memory {

// "dir/a.txt" gives "a.txt" and "dir/" gives an empty view, which Open refuses. The result points
// into the caller's characters, so it lasts only as long as they do.
std::string_view LastComponent(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Nested in MemoryOs to reach its private maps; the functions are static so that the table can
// hold them as plain pointers.
struct MemoryOs::Calls {
  static MemoryOs* Instance(OsHandle folder) { return reinterpret_cast<MemoryOs*>(folder); }
  // The handle must come from Open and still be open: the cast does not consult handles_.
  static Handle* Find(OsHandle handle) { return reinterpret_cast<Handle*>(handle); }

  static OsStatus Open(OsHandle folder, std::string_view path, bool output, OsFile& file) {
    MemoryOs& os = *Instance(folder);
    const std::string name(LastComponent(path));
    if (name.empty() || name == "." || name == "..") return Error::PathFileAccessError;
    // An existing file keeps its bytes even when opened for output, and the offset starts at 0.
    // Replacing the contents therefore takes a Truncate, and appending a SeekToEnd.
    if (os.files_.find(name) == os.files_.end()) {
      if (!output) return Error::FileNotFound;
      os.files_.emplace(name, std::string());
    }
    auto handle = std::make_unique<Handle>(Handle{&os, name, 0, output});
    // Moving the unique_ptr into the map leaves the Handle itself in place, so its address stays
    // valid as the key.
    const auto key = reinterpret_cast<OsHandle>(handle.get());
    os.handles_.emplace(key, std::move(handle));
    file = {key, FileKind::Disk};
    return kOsDone;
  }
  static OsStatus OpenInput(OsHandle folder, std::string_view path, OsFile& file) {
    return Open(folder, path, false, file);
  }
  static OsStatus OpenOutput(OsHandle folder, std::string_view path, OsFile& file) {
    return Open(folder, path, true, file);
  }

  // Looks the name up afresh at each call, so several handles on one file see the same bytes. A
  // name no longer in the map comes back as a new empty file.
  static std::string& Bytes(const Handle& handle) { return handle.owner->files_[handle.name]; }

  static OsStatus Read(OsHandle fd, void* buffer, std::size_t count, std::size_t& got) {
    Handle& handle = *Find(fd);
    if (handle.output) return Error::PathFileAccessError;
    const std::string& bytes = Bytes(handle);
    // Testing the offset first keeps the subtraction from wrapping when the file was cut shorter
    // than the offset. With 10 bytes, offset 8 and count 5, got is 2; the next read gets 0, the
    // end of the file.
    got = handle.offset >= bytes.size() ? 0 : std::min(count, bytes.size() - handle.offset);
    if (got != 0) std::memcpy(buffer, bytes.data() + handle.offset, got);
    handle.offset += got;
    return kOsDone;
  }

  static OsStatus Write(OsHandle fd, const void* buffer, std::size_t count, std::size_t& written) {
    Handle& handle = *Find(fd);
    if (!handle.output) return Error::PathFileAccessError;
    std::string& bytes = Bytes(handle);
    const std::size_t end = handle.offset + count;
    // Grows the file but never shrinks it: with 10 bytes, offset 8 and count 5 it becomes 13 long,
    // while a write inside it leaves the tail alone. A gap before the offset is filled with zero
    // bytes.
    if (bytes.size() < end) bytes.resize(end);
    if (count != 0) std::memcpy(bytes.data() + handle.offset, buffer, count);
    handle.offset = end;
    written = count;
    return kOsDone;
  }

  static OsStatus SeekToEnd(OsHandle fd) {
    Handle& handle = *Find(fd);
    handle.offset = Bytes(handle).size();
    return kOsDone;
  }

  static OsStatus Truncate(OsHandle fd, std::uint64_t length) {
    Handle& handle = *Find(fd);
    if (!handle.output) return Error::PathFileAccessError;
    // The handle's offset does not move, and a length beyond the present size adds zero bytes.
    Bytes(handle).resize(length);
    return kOsDone;
  }

  static bool FileLength(OsHandle fd, std::uint64_t& length) {
    length = Bytes(*Find(fd)).size();
    return true;
  }

  static OsStatus Close(OsHandle fd) {
    // The owner is read first because erase destroys the Handle that names it.
    MemoryOs& os = *Find(fd)->owner;
    return os.handles_.erase(fd) == 1 ? kOsDone : Error::PathFileAccessError;
  }

  // Every memory file lives in one folder; its full path is its name there.
  static OsStatus FullPath(OsHandle, std::string_view path, std::string& full) {
    const std::string_view name = LastComponent(path);
    full.assign(1, '/');
    full.append(name.data(), name.size());
    return kOsDone;
  }

  // One folder, files by name: a name is an open handle's file when it names it.
  static bool SameFile(OsHandle, std::string_view path, OsHandle fd) {
    // An exact, case-sensitive match, as in the map; the handle's name was already cut to its last
    // component by Open.
    return Find(fd)->name == LastComponent(path);
  }

  // There is no other folder to open or enter.
  static OsStatus OpenFolder(std::string_view, OsHandle&) { return Error::PathNotFound; }
  static OsStatus EnterDirectory(std::string_view, std::string&) { return Error::PathNotFound; }
  static void LeaveDirectory(const std::string&) {}

  // A memory file can always be written, and nobody else holds it.
  static void ForeseeOutput(OsHandle folder, std::string_view path, OutputForecast& forecast) {
    // Refuses the same names as Open with the same error, but creates nothing.
    const MemoryOs& os = *Instance(folder);
    const std::string name(LastComponent(path));
    forecast = {};
    if (name.empty() || name == "." || name == "..") {
      forecast.target = OutputTarget::Directory;
      forecast.bar = OutputBar::IsDirectory;
      forecast.open = Error::PathFileAccessError;
      return;
    }
    forecast.target = os.files_.count(name) != 0 ? OutputTarget::Disk : OutputTarget::NewFile;
    forecast.locksSeen = true;
  }
  static InputBar ExplainInput(OsHandle, std::string_view path) {
    const std::string_view name = LastComponent(path);
    return name.empty() || name == "." || name == ".." ? InputBar::IsDirectory : InputBar::Unknown;
  }

  // A run writes no console of its own: its reports come back in its outcome.
  static OsStatus ConsoleWrite(const void*, std::size_t count, std::size_t& written) {
    // Claims the full count though the bytes are dropped, so that the caller sees no short write.
    written = count;
    return kOsDone;
  }
  static bool NoConsole() { return false; }
  static void Nothing() {}
  static int OneCore() { return 1; }
  static OsHandle NoStandardInput() { return kNoHandle; }
  static StopRequest NoStopRequest() { return StopRequest::None; }
  static bool NoKeys() { return false; }
  static bool NoKeyEvent(bool& keyDown) {
    keyDown = false;
    return false;
  }
  static bool NoNo87(std::string&) { return false; }
  // A run never ends the process.
  static void Exit(int) {}
};

namespace {

// One constant table serves every MemoryOs, since the instance travels in the folder handle. The
// initializers must keep the order of OsLayer's members, and the null entries must not be called.
constexpr OsLayer kMemoryLayer{
    .openInput = MemoryOs::Calls::OpenInput,
    .openOutput = MemoryOs::Calls::OpenOutput,
    .read = MemoryOs::Calls::Read,
    .write = MemoryOs::Calls::Write,
    .seekToEnd = MemoryOs::Calls::SeekToEnd,
    .truncate = MemoryOs::Calls::Truncate,
    .fileLength = MemoryOs::Calls::FileLength,
    .close = MemoryOs::Calls::Close,
    .fullPath = MemoryOs::Calls::FullPath,
    .sameFile = MemoryOs::Calls::SameFile,
    .openFolder = MemoryOs::Calls::OpenFolder,
    .enterDirectory = MemoryOs::Calls::EnterDirectory,
    .leaveDirectory = MemoryOs::Calls::LeaveDirectory,
    .foreseeOutput = MemoryOs::Calls::ForeseeOutput,
    .explainInput = MemoryOs::Calls::ExplainInput,
    .inputIsConsole = MemoryOs::Calls::NoConsole,
    .outputIsConsole = MemoryOs::Calls::NoConsole,
    .consoleWrite = MemoryOs::Calls::ConsoleWrite,
    .flushKeys = MemoryOs::Calls::Nothing,
    .keysRaw = MemoryOs::Calls::NoKeys,
    .keysRestore = MemoryOs::Calls::Nothing,
    .readKeyEvent = MemoryOs::Calls::NoKeyEvent,
    // No picture is written to memory.
    .writeOutputFile = nullptr,
    .writeStandardOutput = nullptr,
    .writeSome = nullptr,
    .prepareProcess = MemoryOs::Calls::Nothing,
    .binaryStandardStreams = MemoryOs::Calls::Nothing,
    .no87 = MemoryOs::Calls::NoNo87,
    .privateHandleTable = MemoryOs::Calls::Nothing,
    .exit = MemoryOs::Calls::Exit,
    .usableCores = MemoryOs::Calls::OneCore,
    .errorIsTerminal = MemoryOs::Calls::NoConsole,
    .standardInput = MemoryOs::Calls::NoStandardInput,
    .holdStopRequests = MemoryOs::Calls::Nothing,
    .receiveStopRequests = MemoryOs::Calls::Nothing,
    .stopRequest = MemoryOs::Calls::NoStopRequest,
};

}  // namespace

OsContext MemoryOs::Context() {
  return OsContext(&kMemoryLayer, reinterpret_cast<OsHandle>(this));
}

// Gives a copy; an existing empty file is an empty string, distinct from nullopt.
std::optional<std::string> MemoryOs::File(const std::string& name) const {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

std::optional<std::string> MemoryOs::TakeFile(const std::string& name) {
  const auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  // The bytes are moved out before erase destroys the entry; afterwards the name is unknown to
  // File and to an input Open.
  std::optional<std::string> bytes(std::move(file->second));
  files_.erase(file);
  return bytes;
}

}  // namespace quelb::memory
