// The Windows side of the output file: Win32 handles, so that no byte is translated
// on the way, and failures reported with the errno values (and so the messages) of
// the POSIX side.
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "svg/output_file.h"
#include "svg/partial_file.h"

namespace quelb::svg {
namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

[[noreturn]] void Throw(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// False when a write fails (GetLastError says why); a short count is retried. A
// write that stores nothing and reports nothing fails as a full disk.
bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes an opened device or pipe and closes it.
void WriteAndClose(HANDLE handle, std::string_view bytes, const std::string& shown) {
  DWORD error = WriteAll(handle, bytes) ? 0 : GetLastError();
  if (!CloseHandle(handle) && error == 0) error = GetLastError();
  if (error != 0) Throw(ErrnoOf(error), shown);
}

// The file that a symbolic link (or another reparse point) opened as handle finally
// leads to; target itself when it is none.
std::filesystem::path FinalFile(const std::filesystem::path& target, HANDLE handle) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return target;
  }
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return target;
    if (length < name.size()) return std::filesystem::path(name.data(), name.data() + length);
    name.resize(length + 1);
  }
}

bool ProcessRunning(unsigned long pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

// Makes the picture in a partial file beside target and moves it over target.
void Replace(const std::filesystem::path& target, std::string_view bytes,
             const std::string& shown) {
  const unsigned long self = GetCurrentProcessId();
  RemoveStalePartials(target, self, ProcessRunning);
  const std::filesystem::path partial = PartialName(target, self);
  const HANDLE handle = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Throw(ErrnoOf(GetLastError()), shown);
  DWORD error = WriteAll(handle, bytes) ? 0 : GetLastError();
  if (!CloseHandle(handle) && error == 0) error = GetLastError();
  if (error == 0 && !MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = GetLastError();
  }
  if (error != 0) {
    DeleteFileW(partial.c_str());
    Throw(ErrnoOf(error), shown);
  }
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  // Windows would refuse the move with "access denied"; say what it is.
  std::error_code ignored;
  if (std::filesystem::is_directory(target, ignored)) Throw(EISDIR, path);
  // What the name leads to, opened as it is (opening changes nothing): a device
  // (NUL, CON, COM1) or a pipe is written through this handle, never replaced; a
  // disk file is replaced.
  const HANDLE existing = CreateFileW(target.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) return Replace(target, bytes, path);
  const DWORD type = GetFileType(existing);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    return WriteAndClose(existing, bytes, path);
  }
  std::filesystem::path final;
  try {
    final = FinalFile(target, existing);
  } catch (...) {
    CloseHandle(existing);
    throw;
  }
  CloseHandle(existing);
  Replace(final, bytes, path);
}

void WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) {
    Throw(ErrnoOf(GetLastError()), "standard output");
  }
}

}  // namespace quelb::svg
