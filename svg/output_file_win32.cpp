// The Windows side of the output file: Win32 handles, so that no byte is translated
// on the way, and failures reported with the errno values (and so the messages) of
// the POSIX side.
#include <windows.h>
// <windows.h> names its own ReplaceFile function as a macro.
#undef ReplaceFile

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "svg/output_file.h"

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

// A name beside the target that nothing holds yet (CREATE_NEW refuses one that
// exists, and the caller tries again).
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static std::mt19937_64 names{std::random_device{}()};
  std::filesystem::path directory = target.parent_path();
  if (directory.empty()) directory = ".";
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, ".%012llx",
                static_cast<unsigned long long>(names() & 0xFFFFFFFFFFFFull));
  std::string name = ".";
  name += target.filename().string();
  name += suffix;
  return directory / name;
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  // Windows would refuse the rename with "access denied"; say what it is.
  std::error_code ignored;
  if (std::filesystem::is_directory(target, ignored)) Throw(EISDIR, path);
  std::filesystem::path temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(target);
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) Throw(ErrnoOf(GetLastError()), path);
  const bool written = WriteAll(handle, bytes);
  DWORD error = written ? 0 : GetLastError();
  if (!CloseHandle(handle) && error == 0) error = GetLastError();
  if (error == 0 &&
      !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = GetLastError();
  }
  if (error != 0) {
    DeleteFileW(temporary.c_str());
    Throw(ErrnoOf(error), path);
  }
}

void WriteStandardOutput(std::string_view bytes) {
  if (!WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) {
    Throw(ErrnoOf(GetLastError()), "standard output");
  }
}

}  // namespace quelb::svg
